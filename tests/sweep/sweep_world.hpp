// The sweep's world that is not uniform: river channels whose depth varies
// across or along, curved coasts and islands, the grid's edge for every
// engine and particle kind, and where a particle beaches.  The draws come
// from a stream of their own, so that the other fields of a case keep
// theirs; the checks run the partner runs their relations need through the
// hooks the sweep's checker gives them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/sweep/sweep.hpp"

namespace orvel::sweep {

// Draws the world's fields of a case (called last in draw()).
void draw_world(scenario& s, uint64_t seed, int index);

// Whether the node at (lon, lat) is land of the case's island.
bool island_node(const scenario& s, double lon, double lat);

// The depth of the water node (i, j) of the 21 x 21 grid (0 the western or
// southern row): the sea's depth, or a river channel's step or ramp.
double channel_depth(const scenario& s, int i, int j);

// The wet/dry column of node (i, j) of current record k (from 1) of a U
// node list: "" without a mask, else " 1" wet or " 0" dry.
std::string wet_dry_column(const scenario& s, int i, int j, int k);

// Writes what the world adds to a scenario folder (the island's coastline).
void write_world(const scenario& s, const std::filesystem::path& dir);

struct world_particle {
  double hours;
  int spill, sub;
  double lon, lat, depth;
  int state;
};

struct world_run {
  int status = -1;
  std::string out, err;
  std::vector<std::vector<world_particle>> parts;   // by output hour
  std::vector<std::map<std::string, double>> rows;  // property rows by column
  bool ok() const { return status == 0; }
};

struct world_hooks {
  std::function<world_run(const scenario&, const std::string&)> run;
  std::function<void(const std::string&, const std::string&)> fail;
  std::function<void(const std::string&)> mark;
  std::function<bool(const std::string&)> wanted;
  const bounds* b = nullptr;
};

// The world's checks on a case and its base run: `channel` (an even tracer
// stays even where a river's depth varies), `edge` (every particle carried
// past the grid's edge lost and booked outside), `beaching` (the place a
// particle beaches free of the step), `flat` (a spill released on a tidal
// flat is the spill released when the tide covers it).
void check_world(const scenario& s, const world_run& base, const world_hooks& h);

// The keys of the Bounds table these checks read.
const std::vector<std::string>& world_bounds();

}  // namespace orvel::sweep
