// Start-up regridding of scattered forcing: every scattered current, wind
// and wave field file named in a ".pre" list is interpolated onto the nodes
// of the model grid, written as "INT_" + its listed name, and the new names
// are listed in the matching ".txt" list, so that the readers only ever meet
// forcing on the model grid's nodes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvel {

// Regrids the U files of "U_lstcurr.pre" and the V files of
// "V_lstcurr.pre", nfiles of each, writing "U_lstcurr.txt" and
// "V_lstcurr.txt".  nodes holds the U, V and W node counts; the U and V
// counts become the model grid's node count (W is left as it is).
void interpola_malla_corrientes(std::array<int32_t, 3>& nodes, int32_t nfiles);

// option 2: regrids the wind files of "lstwinds.pre" into "lstwinds.txt";
// option 3: the wave files of "lstwaves.pre" into "lstwaves.txt" (the wave
// direction through its sine and cosine); any other option does nothing.
// nodes, the node count per file, becomes the model grid's node count.
void interpola_malla(int32_t option, int32_t& nodes, int32_t nfiles);

// The regridded files are written first under working names of the run
// (INT_NAME.own.KEY.PID.partial, and so the lists), which the run reads for its
// whole life: no other run writes them, so two runs that regrid the same
// listed files (two keys in one folder, two run folders naming one data
// folder) each read what they regridded themselves, whatever their grids.
// A stop signal is taken between files (and within a file's
// interpolation).  publish_regridded_forcing then gives the names users
// know (INT_NAME and the ".txt" lists) the run's content, each file and
// list by a rename; runs that share a folder publish one after another.
void publish_regridded_forcing();

// The run's own list for the ".txt" list `list` it regridded (as the
// readers name it, data folder included), or `list` itself.
std::string regridded_list_path(const std::string& list);

// Removes the run's own regridded files and lists (the published names
// stay), at the end of the run.
void remove_regridded_working_files();

// Whether the start-up regrids each forcing: given by files (type 1) as
// scattered node lists (format 1) off any regular grid of its own.
bool regrids_currents();
bool regrids_wind();
bool regrids_waves();

// Rejects, before anything is read, a scenario whose scattered forcing
// cannot be regridded: currents given as layered 3-D files or as joint
// u, v, w files (vertical currents), or any scattered forcing by files when
// the run reads no model grid.  Needs the run-control and scenario files
// read; the error names the scenario file of the key `clave`.
void check_regridding(const std::string& clave);

}  // namespace orvel
