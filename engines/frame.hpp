// The frame shared by the four engines: the loop over simulations, the
// current-record and sub-step clock, the advance and time blending of the
// current, wave and wind records, the record-end copies, the spill pass
// (forcing at the particles, states, velocities, Euler or Runge-Kutta
// passes), the output instants and the per-step property series.
//
// An engine derives from engine_frame and supplies its set-up and its
// per-spill chain; where it differs from the two-dimensional oil engine it
// overrides the other hooks (activity test, currents and velocities of the
// pass, statistics routines, series records, property files, its own
// arrays).  Every routine of another subsystem is reached through the
// engine_calls given at construction.
//
// Times are seconds from the start of the simulation in single precision.
// The step counter is 1 at time 0; the sub-step made while it holds n ends at
// the step time float(n) * deltat; record r of the series holds the state at
// time (r - 1) * deltat.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "control/state/coast_polygon.hpp"
#include "engines/engine_calls.hpp"

namespace orvel {

// The per-step property series (spill, record) that every engine keeps, and
// those that only a chemical keeps: one list each, for their allocation and
// for sliding their window of records.
std::array<farray<double, 2>*, 15> engine_series();
std::array<farray<double, 2>*, 4> chemical_series();

// Whether runs may move the spills of a sub-step together (the default);
// tests set it off to compare with every spill moved on its own.
void allow_spills_together(bool allowed);

// Whether `spills` spills of `particles` particles each, all active, move
// together in a sub-step (each spill whole on one thread, the spills shared
// among the threads): only where that takes more threads than one spill's
// own loops do, as with many small pulses.  A few large spills move one
// after the other, each spill's loops on every thread.
bool spills_share_threads(int64_t spills, int64_t particles);

class engine_frame {
 public:
  engine_frame(engine_calls& calls, const std::string& clave, std::span<const coast_polygon> coord_str);
  virtual ~engine_frame() = default;
  engine_frame(const engine_frame&) = delete;
  engine_frame& operator=(const engine_frame&) = delete;

  // The whole run: the settings check (warnings on standard error), then
  // simulations 1 .. simnumber__1_n.
  void run();

  // Step time of the sub-step made while the step counter holds its present
  // value.
  float step_time() const;
  // Blend weight of the currents in the pass being made: the sub-step's, or
  // at Runge-Kutta stages 2 to 4 that of the stage's own time, which the
  // stage before has set (k_vtmed).
  float pass_current_weight() const;
  // The weight of the currents' end record at `share` of the move of
  // `spill` over the sub-step, or a negative value when the currents are not
  // blended in time.
  float piece_current_weight(int32_t spill, double share) const;
  // Whether the currents change in time over the sub-step's move of `spill`
  // (blended between records that differ).
  bool current_changes_in_step(int32_t spill) const;
  // Before the fate of `spill`: where the current past the droplets resting
  // on the floor changes within the step, in time or along their paths, the
  // current of each piece of the step (of at most current_piece_s) at its
  // middle's time and place is taken, and the current over the step
  // handed to the fate (set_step_current; in 2-D also the floor's mean of
  // each piece, set_step_floor_current); cleared by current_after_fate.
  void current_along_step(int32_t spill);
  static void current_after_fate();
  static constexpr double current_piece_s = 60.0;

  // Engine-local counters.
  int32_t sim = 0;     // simulation number
  int32_t step = 0;    // step counter, 1 at time 0; numbers the series records
  int32_t k = 0;       // sub-step within the current record, from 0
  int32_t kw = 0;      // sub-steps since the wave record in use began
  int32_t kwind = 0;   // sub-steps since the wind record in use began
  int32_t nsteps = 0;  // records of the property series of a simulation
  int32_t stage = 1;   // Runge-Kutta stage of the spill pass, 1 .. 4
  bool current_grid_located = false;  // regular current grids derived in this simulation
  bool waves_grid_located = false;    // regular wave grid derived in this simulation
  bool wind_grid_located = false;     // regular wind grid derived in this simulation

  // Engine-local per-spill arrays, allocated in the first simulation.
  farray<double, 1> slick_area{"slick_area"};           // (spill) current slick area, m2; 0 = none known
  farray<double, 1> spill_tstart{"spill_tstart"};       // (spill) start time, s, from the initial-area routines
  farray<int32_t, 1> weathered_now{"weathered_now"};    // (spill) 1 once the weathering sequence has run
  farray<int32_t, 1> surface_exhausted{"surface_exhausted"};  // (spill) 1 = no natural dispersion, massdisp 0
  farray<int32_t, 1> afloat_seen{"afloat_seen"};        // (spill) 1 once mass floated after the fate sequence ran
  // (spill) 1 while every particle of a spill released on a tidal flat at
  // low water waits in its dry cell, 0 otherwise, -1 before it is known.
  farray<int32_t, 1> waiting_on_flat{"waiting_on_flat"};

  // Work arrays, allocated in the first simulation.
  farray<double, 1> x_pass{"x_pass"};  // (particle) longitudes at which a pass interpolates, deg + 360
  farray<double, 1> y_pass{"y_pass"};  // (particle) latitudes at which a pass interpolates, deg
  farray<double, 1> z_pass{"z_pass"};  // (particle) depths of the pass, m / factor
  farray<double, 1> x_rk0{"x_rk0"};    // (particle) Runge-Kutta start longitudes, deg + 360
  farray<double, 1> y_rk0{"y_rk0"};    // (particle) Runge-Kutta start latitudes, deg
  farray<double, 1> u_blend{"u_blend"};            // (U node) eastward current blended in time, m/s
  farray<double, 1> v_blend{"v_blend"};            // (V node) northward current blended in time, m/s
  farray<double, 1> windx_blend{"windx_blend"};    // (wind node) eastward wind blended in time, m/s
  farray<double, 1> windy_blend{"windy_blend"};    // (wind node) northward wind blended in time, m/s
  farray<double, 1> hwavex_blend{"hwavex_blend"};  // (wave node) Hs * sin(direction) blended in time, m
  farray<double, 1> hwavey_blend{"hwavey_blend"};  // (wave node) Hs * cos(direction) blended in time, m
  farray<double, 1> twave_blend{"twave_blend"};    // (wave node) wave period blended in time, s
  // Under a wind from files that varies across its nodes or in time within
  // the step, or wave fields that change in time within it, the particles'
  // places as the step begins (the first pass) and as it ends (after the
  // move), whose straight path a piece of the step's weathering takes its
  // wind and waves along: of the spill being moved (column 1), or by spill
  // where the engine weathers its spills once all have moved
  // (winds_by_spill).
  farray<double, 2> path_start_x{"path_start_x"};  // (particle, spill) longitude at the step's start, deg + 360
  farray<double, 2> path_start_y{"path_start_y"};  // (particle, spill) latitude at the step's start, deg
  farray<double, 2> path_end_x{"path_end_x"};      // (particle, spill) longitude at the step's end, deg + 360
  farray<double, 2> path_end_y{"path_end_y"};      // (particle, spill) latitude at the step's end, deg
  farray<double, 1> piece_x{"piece_x"};            // (particle) a piece's place along the path, deg + 360
  farray<double, 1> piece_y{"piece_y"};            // (particle) a piece's place along the path, deg
  farray<double, 1> piece_windx{"piece_windx"};    // (wind node) eastward wind at a piece's time, m/s
  farray<double, 1> piece_windy{"piece_windy"};    // (wind node) northward wind at a piece's time, m/s
  // Where the current changes within a step: each particle's place as the
  // step began, the speeds of a piece's pass, and the current over the step
  // handed to the fate (the sum of the square roots of the pieces' speeds
  // while they are taken).
  farray<double, 1> current_path_x{"current_path_x"};  // (particle) longitude at the step's start, deg + 360
  farray<double, 1> current_path_y{"current_path_y"};  // (particle) latitude at the step's start, deg
  farray<double, 1> current_roots{"current_roots"};    // (particle) a pass's speed of the current, m/s
  farray<double, 1> current_of_step{"current_of_step"};  // (particle) the current over the step, m/s
  farray<double, 1> current_first{"current_first"};     // (particle) the first piece's speed, m/s
  farray<double, 1> current_floor_means{"current_floor_means"};  // (piece) 2-D: mean speed on the floor, m/s
  farray<int32_t, 1> current_floor_index{"current_floor_index"};  // (particle) 3-D: its row of pieces, -1 off the floor
  farray<double, 1> current_floor_roots{"current_floor_roots"};    // (piece, row) 3-D: sqrt of the speed, sqrt(m/s)
  farray<int32_t, 1> current_one{"current_one"};         // (particle) 1 while every piece met the same speed
  // Under wave fields blended in time: the fields of a piece's time and
  // their wave-height components at the piece's places.
  farray<double, 1> piece_hwavex{"piece_hwavex"};  // (wave node) Hs * sin(direction) at a piece's time, m
  farray<double, 1> piece_hwavey{"piece_hwavey"};  // (wave node) Hs * cos(direction) at a piece's time, m
  farray<double, 1> piece_twave{"piece_twave"};    // (wave node) wave period at a piece's time, s
  farray<double, 1> piece_hx{"piece_hx"};          // (particle) Hs * sin(direction) at a piece's place, m
  farray<double, 1> piece_hy{"piece_hy"};          // (particle) Hs * cos(direction) at a piece's place, m
  // Runge-Kutta stages after the first under wind or waves from files blended
  // in time: the node fields of the stage's own time.
  farray<double, 1> stage_windx{"stage_windx"};    // (wind node) eastward wind at a stage's time, m/s
  farray<double, 1> stage_windy{"stage_windy"};    // (wind node) northward wind at a stage's time, m/s
  farray<double, 1> stage_hwavex{"stage_hwavex"};  // (wave node) Hs * sin(direction) at a stage's time, m
  farray<double, 1> stage_hwavey{"stage_hwavey"};  // (wave node) Hs * cos(direction) at a stage's time, m
  farray<double, 1> stage_twave{"stage_twave"};    // (wave node) wave period at a stage's time, s

 protected:
  // Hooks.  Set-up, chain, the engine's own arrays, grid statistics, series
  // records and property files belong to every engine (the oil engines take
  // theirs from oil_frame); the others have defaults that suit every
  // two-dimensional engine.

  // First simulation, after the frame's allocations: the engine's own shared
  // arrays.
  virtual void allocate_engine_arrays() = 0;
  // Every simulation, after the first simulation's allocations and before the
  // counters are reset.
  virtual void start_simulation() {}
  // Placement, initial areas, masses and properties (after current record 1).
  virtual void set_up() = 0;
  // Whether the spill moves in the sub-step of step time t (default: its start
  // time lies strictly before t).
  virtual bool spill_active(int32_t spill, float t);
  // A spill whose every particle starts waiting in a dry cell of a wet/dry
  // grid (a tidal flat at low water) is released, for its spreading and
  // dispersion, at the start of the first step of the step ending at t in
  // which one of its particles floats: its spreading clock (spill_tstart,
  // and the start time the chemical's spreading law reads) starts then.
  // Until then its fate sequence does not run (the engines skip it while
  // waiting_on_flat is 1): nothing of it floats to weather.
  // True in the step in which such a spill is released.
  bool release_when_afloat(int32_t spill, float t);
  // With wave fields from files, the field's wave height at the slick of
  // `spill` after its pass: the mean over its particles afloat (over all of
  // them when none floats) of the height read at each.
  double wave_height_at_slick(int32_t spill) const;
  // The mean over the particles of `spill` afloat (over all of them when
  // none floats) of the wave height of the components hx, hy (one value
  // per particle).
  double mean_wave_height(int32_t spill, const double* hx, const double* hy) const;
  // Currents at the particles in each pass (default: the surface current at
  // x_pass, y_pass when it comes from files).
  virtual void pass_currents(int32_t spill);
  // Velocities in each pass, after the state update (default: vel_adv_2d).
  virtual void pass_velocities(int32_t spill);
  // Whether, in the pass_currents call under way, the pass's velocities
  // follow with nothing between them (the Runge-Kutta stages after the
  // first, which have no state update): what the two write particle by
  // particle may then be written in one pass over the particles.
  bool velocities_follow() const { return velocities_follow_; }
  // Whether, in the pass_velocities call under way, the Runge-Kutta stage
  // follows the velocities (the copies of the pass positions into x_rk0,
  // y_rk0 at stage 1, then rungek): a pass that writes it along with the
  // velocities, particle by particle, tells so with stage_written().
  bool stage_follows() const { return stage_follows_; }
  void stage_written() { stage_written_ = true; }
  // Transport and weathering of an active spill after its passes.
  virtual void spill_chain(int32_t spill, float t) = 0;
  // An engine whose chain is the frame's 2-D move between a part before it
  // and a part after it (the two-dimensional oil and floating-object
  // engine) may have its spills moved together: plan_move makes the first
  // part of the chain of the spill in the sub-step of step time t and tells
  // how it moves, finish_move the rest after the move.  The finish of one
  // spill may run on any thread beside those of others: it reads and writes
  // the values of its own spill only, and leaves the values that all the
  // spills share alone while among_units() (common/parallel.hpp).
  virtual bool moves_in_phases() const { return false; }
  // Whether the finishes of the spills moved together may share the threads
  // (else they run one after the other, each seeing the state counts of its
  // own pass).
  virtual bool finishes_apart() const { return true; }
  virtual spill_move plan_move(int32_t /*spill*/, float /*t*/) { return {}; }
  virtual void finish_move(int32_t /*spill*/, const spill_move& /*move*/) {}
  // Once per sub-step of step time t, before any spill's passes: what the
  // spills of the sub-step share (default: nothing).
  virtual void before_spill_passes(float /*t*/) {}
  // After every spill has moved in the step ending at t.
  virtual void after_spill_passes(float /*t*/) {}
  // Statistics of the concentration outputs: presence (default:
  // probabilidad) and the grid of mass per area.  The grid files carry the
  // instant of step `stamp`: 0 for the time-0 output, else the step counter.
  virtual void presence_statistics(int32_t spill);
  virtual void grid_statistics(int32_t spill, int32_t stamp) = 0;
  // Series record 1 at time 0 and record r after a sub-step.
  virtual void series_first_record(int32_t spill) = 0;
  virtual void series_record(int32_t spill, int32_t r) = 0;
  // Whether the simulation writes property files (by the engine's kind of
  // release and its weathering).
  virtual bool property_files_written() = 0;
  // Records the series arrays hold: the last series_window records made
  // (the whole series when it is shorter), the property rows being written
  // as the records are made.
  int32_t series_records() const;

  // Pieces of the hooks for the engines that override them.
  // True in an operational run with weathering on: the weathering rows of
  // the series are recorded.
  static bool weathering_recorded();
  // True once the floating mass of the spill is gone (evaporated, dissolved,
  // dispersed, beached) after its fate sequence ran: the series then records
  // no slick area or thickness (the reference area of the spreading is kept).
  bool slick_gone(int32_t spill);
  // True when every particle of the spill is beached, on the floor or lost
  // outside: nothing of it can float again, as for a spill released wholly
  // on land.
  static bool nothing_can_float(int32_t spill);
  // per_evpc, aguac, densc, viscc, masaevpc of record r from the current values.
  static void record_properties(int32_t spill, int32_t r);
  // The compartment rows of record r from the current masses (true) or from
  // the initial ones (false); the emulsion products take the initial surface
  // and beached masses in the second case.
  static void record_compartments(int32_t spill, int32_t r, bool current);
  // The regular current grids of the pass: derived from the U and V node
  // lists the first time in a simulation (node-list files only).
  void locate_current_grid();
  // Every current grid that the passes interpolate on (default: the U and V
  // grids; the 3-D engines add the W grid), located once per simulation.
  virtual void locate_current_grids() { locate_current_grid(); }
  // Where the domain box follows the U-current grid (a time-varying current
  // grid), sets it to that grid before any forcing is interpolated at the
  // particles in the sub-step: the interpolation gives a particle outside
  // the box no forcing, so a box not yet placed would take a spill's first
  // step's forcing from it.
  void place_domain_box();
  // The move of a two-dimensional spill after its passes, as `move` asks,
  // shared by the 2-D engines.  The spreading move: the spreading
  // diffusivity from coef_r when `diffusivity`, then the spreading position
  // update; the transport move: the diffusivity, the carry of the floor
  // particles when `carry`, then the position update.  Each update goes to
  // the nearest coast point, or with the coast polygons
  // (searchcoastalgorithm__lr_hr 2) searches the crossings and resolves the
  // move against `polygons`.
  void move_2d(int32_t spill, const spill_move& move, const farray<coast_polygon>& polygons);
  // The chain of an engine that moves in phases, for one spill in the
  // sub-step of step time t: plan_move, its move, finish_move.
  void chain_in_phases(int32_t spill, float t, const farray<coast_polygon>& polygons);
  // After the move of `spill`, before its weathering: where the wind comes
  // from files and varies across its nodes or in time within the step, the
  // particles' places as the step ends are kept (as they are under wave
  // fields that change in time within the step); the wind at the particles
  // (wintx, winty) and the waves over the slick become those of the middle
  // of the step (forcing_at_share 0.5).  Nothing changes under a wind that
  // is the same everywhere and held over the step and waves held over it.
  void wind_along_step(int32_t spill);
  // The wind at the particles of `spill` at `share` (0 to 1) of its move
  // over the step: at the time of that share (the records blended then,
  // when the wind is blended in time) and, for a wind from files, at the
  // place of that share along each particle's straight path from its start
  // place to its end place.  A piece of a step's weathering takes the wind
  // of its middle, so that a slick under a wind that changes in time or
  // crossing one that varies across the grid weathers in the wind it meets
  // along the step whatever the step, not in that of one end of it.  The
  // wind of the step's pass is put back before the next pass reads it.
  void wind_at_share(int32_t spill, double share);
  // The wave height over the slick of `spill` at `share` of its move over
  // the step, for the breaking waves of a piece of its weathering, where
  // the waves are blended in time between two records that differ: the
  // series' blend of the piece's time, or the fields of that time at the
  // piece's place along each particle's path.  Under waves that do not
  // change within the step nothing is done: the height of the step's pass
  // stands.  A series' blend of the step's pass is put back before the
  // next pass reads it.
  void waves_at_share(int32_t spill, double share);
  // The wind and the waves of a piece of the step's weathering:
  // wind_at_share, then waves_at_share.
  void forcing_at_share(int32_t spill, double share);
  // The share of a spill's move at the middle of piece i of n of its step.
  static double piece_middle(int32_t i, int32_t n) {
    return n > 0 ? (static_cast<double>(i) + 0.5) / static_cast<double>(n) : 0.5;
  }
  // Whether the engine weathers its spills once every spill has moved (the
  // winds along the step are then kept by spill).
  virtual bool winds_by_spill() const { return false; }
  // Whole-array and column views for the calls.
  static std::span<double> all(farray<double, 1>& a);
  static std::span<double> column(farray<double, 2>& a, int32_t j);

  engine_calls& calls;
  std::string clave;
  std::span<const coast_polygon> coord_str;

 private:
  void simulation();
  void forcing_lists();
  void allocate_run_arrays();
  void reset_counters();
  void time_zero();
  // The property rows of record r once every spill has recorded it, then the
  // window of the series moved on when it is full.
  void series_made(int32_t r);
  // The window of the series from record `first` on.
  static void place_series(int32_t first);
  // End of a simulation: the property files.
  void property_files();
  void first_wave_and_wind_records();
  void advance_current_record();
  void substeps();
  // One forcing read record by record (waves or wind): its list position,
  // end-of-list flag and sub-steps since its record began, its list, and
  // the reads and record-end copy of its kind.
  struct record_advance {
    int32_t& index;
    int32_t& flag;
    int32_t& since;
    int32_t records;     // records in the list
    float interval;      // s between records
    bool from_files;     // node fields from files (else a uniform series)
    bool blended;        // blended in time between consecutive records
    void (engine_calls::*read_record)(int32_t);   // node field of record i
    void (engine_calls::*series_value)(int32_t);  // series value i at the particles
    void (engine_calls::*series_blend)(int32_t);  // series value i as the end of a blend interval
  };
  // keep_end() makes the end-of-interval values the start of the next.
  template <typename KeepEnd>
  void advance_record(const record_advance& r, float th, KeepEnd keep_end);
  void advance_waves(float th);
  void advance_wind(float th);
  void blend_currents();
  void blend_wind();
  void blend_waves();
  void spill_pass(int32_t spill, float t);
  // The passes and chains of every spill in the sub-step of step time t:
  // the active spills together where they may move together and would
  // share more threads so than each spill's own loops take, otherwise one
  // spill after the other.
  void spill_passes(float t);
  // Whether this simulation may move its spills together: an engine that
  // moves in phases, two dimensions, the nearest-coast-point algorithm at
  // sea over a fixed grid, and forcing that is the same at every particle.
  bool spills_may_move_together() const;
  // The passes and chains of the active spills together_spills_.
  void spills_together(float t);
  void pass_wind();
  // The wind of the node field in use (blended or read) at the places x, y
  // into wx, wy (wind from files only).
  void wind_at(std::span<const double> x, std::span<const double> y, std::span<double> wx, std::span<double> wy);
  // Whether the wind comes from files and differs between its nodes in this
  // sub-step (a field the same at every node is the same along any path).
  bool wind_varies_across_nodes();
  // The wind of the node fields fx, fy at the places x, y into wx, wy.
  void wind_of_fields(std::span<const double> fx, std::span<const double> fy, std::span<const double> x,
                      std::span<const double> y, std::span<double> wx, std::span<double> wy);
  // After the first pass of a spill: its particles' places as the step
  // begins, where its pieces' wind varies along the path.
  void keep_path_start(int32_t spill);
  int32_t wind_column(int32_t spill) const { return winds_by_spill() ? spill : 1; }
  // The weight of the wind's end record at `share` of the move of `spill`
  // over the sub-step, or a negative value when the wind is not blended in
  // time over it (held records, or past the last blend).
  float piece_wind_weight(int32_t spill, double share) const;
  // The same for the waves, negative too where their two records do not
  // differ (step_waves_change_).
  float piece_waves_weight(int32_t spill, double share) const;
  // The weight of the end record of a forcing blended over `interval`
  // seconds, `since_record` sub-steps into it, at `share` of the move of
  // `spill` over the sub-step (negative past the last blend).
  float piece_weight(int32_t spill, double share, int32_t since_record, float interval) const;
  // Whether the pieces of the weathering of `spill` take the wind (the
  // waves) along each particle's path over the step: from files, varying
  // across the nodes or in time within it (waves: in time).
  bool wind_path_needed(int32_t spill) const;
  bool waves_path_needed() const;
  // The places at `share` along the kept paths of the particles of `spill`
  // into piece_x, piece_y; false (and nothing written) where no path was
  // kept.
  bool path_at_share(int32_t spill, double share);
  // The wave field `field` (one value per wave node) at the places x, y.
  void wave_field_at(std::span<const double> field, std::span<const double> x, std::span<const double> y,
                     std::span<double> out);
  // The wind of the sub-step's blend at the particles again, after a piece
  // of a uniform series' weathering took that of its own time.
  void restore_pass_wind();
  bool pass_wind_varies_ = false;  // the sub-step's wind varies across its nodes
  float wind_weight_ = 0.0f;       // the weight of the wind's end record in the sub-step's blend
  bool wind_moved_ = false;        // a piece left the wind of its own time in wintx, winty
  // (column of the path arrays) 1 once the start places are kept, 2 once
  // the end places are, 0 otherwise.
  std::vector<char> path_wind_;
  void pass_waves();
  // The weight of the end record of a forcing blended in time (`changes`:
  // its two records differ) at the time of the Runge-Kutta stage being
  // passed: the middle of the sub-step at stages 2 and 3, its end at stage
  // 4, for a sub-step begun `since` sub-steps into a record interval of
  // `interval` seconds (for a spill that started within the sub-step, the
  // start, middle and end of the part after its start).  Negative where the
  // stage takes the sub-step's own blend: stage 1 of a spill out for the
  // whole sub-step, records held or equal (any weight gives the same wind
  // and waves), or past the last blend.
  float stage_weight(bool changes, int32_t since, float interval) const;
  float stage_wind_weight() const;
  float stage_waves_weight() const;
  // Whether the two records the wind (the waves) is blended between in this
  // sub-step differ anywhere: node fields from files, or the uniform series
  // at the particles.
  bool wind_records_differ() const;
  bool waves_records_differ() const;
  // The uniform series of wind and waves at the particles for the stage
  // being passed: the blend of the stage's time, or the sub-step's blend
  // again after a stage or a piece left another.
  void stage_series_forcing();
  void restore_pass_waves();
  bool wind_changes_ = false;     // the wind is blended in time between two records that differ
  bool waves_change_ = false;     // the waves are blended in time between two records that differ
  // The same whatever the method: the pieces of the step's weathering take
  // the waves of their own time.
  bool step_waves_change_ = false;
  float waves_weight_ = 0.0f;     // the weight of the waves' end record in the sub-step's blend
  bool waves_moved_ = false;      // a stage left the waves of its own time in hintx, hinty, tint
  void outputs(float t);
  void write_outputs(float t);
  void record_end_copies();
  void count_started(float t);

  float current_weight_ = 0.0f;  // blend weight of the currents in this sub-step
  float piece_current_weight_ = -1.0f;  // a piece's blend weight while current_along_step passes, else < 0
  bool together_ = false;        // the simulation moves its active spills together
  std::vector<int32_t> together_spills_;        // the active spills of the sub-step
  std::vector<state_counts> together_counts_;   // their counts by state
  std::vector<spill_move> together_moves_;      // how each moves
  bool blend_moved_ = false;     // rungek has re-blended the currents since the sub-step's blend
  // Seconds of the sub-step that pass before the start of the spill being
  // passed, for the Runge-Kutta stages of a spill that started within it (0
  // otherwise): its stages take the forcing of its own stage times, the
  // start, middle and end of the part of the sub-step it moves in.
  double spill_lead_ = 0.0;
  // See velocities_follow() and stage_follows().
  bool velocities_follow_ = false;
  bool stage_follows_ = false;
  bool stage_written_ = false;
  float late_current_weight_ = 0.0f;  // the currents' blend weight at that spill's start
  // The Runge-Kutta spill being passed started within the sub-step.
  bool late_spill() const { return spill_lead_ > 0.0; }
  // Whether a spill of `spills` started within the sub-step ending at t.
  static bool any_started_within(std::span<const int32_t> spills, float t);
};

}  // namespace orvel
