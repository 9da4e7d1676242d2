// Start-up checks at the edges of the model grid, on the shipped
// costa_da_morte example (a regular grid from 9.6 W to 8.7 W and from
// 42.7 N to 43.4 N every 0.01 degrees, mean latitude 43.05 N; a release
// square of 200 m) cut to 6 hours: a release that reaches into the grid
// and a mean latitude typed within a hundredth of a spacing of its rows are
// accepted; a release wholly outside and a mean latitude beyond that are
// refused before anything is written, on their own line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The example `name` in the working directory, its run cut to 6 hours.
void copy_six_hours(const std::string& name, const std::string& key) {
  copy_example(name);
  set_record(key + ".cfg", "* 21 ", {"6"});
}

std::string degrees(double x) {
  char t[32];
  std::snprintf(t, sizeof t, "%.7f", x);
  return t;
}

// Half the release square's sides in degrees: 100 m over the metres of a
// degree of latitude, and of longitude at the grid's mean latitude.
const double half_lat = 100.0 / 111317.36;
const double half_lon = 100.0 / (111317.36 * std::cos(43.05 * 3.14159265358979 / 180.0));

TEST(StartUpEdges, AReleaseThatReachesIntoTheGridIsAcceptedOneWhollyOutsideIsRefused) {
  // Across each of the four edges: the release's centre half its half-side
  // beyond the edge (its inner side inside: accepted), and one and a half
  // (wholly outside: refused at the spill line, line 43 of GALI.cfg).
  struct edge {
    const char* what;
    double x, y;    // the centre on the edge
    double dx, dy;  // outward, in half-sides
  };
  const edge edges[] = {
      {"north", -9.36, 43.4, 0.0, 1.0},
      {"south", -9.36, 42.7, 0.0, -1.0},
      {"west", -9.6, 42.97, -1.0, 0.0},
      {"east", -8.7, 43.35, 1.0, 0.0},
  };
  for (const auto& e : edges) {
    for (const double beyond : {0.5, 1.5}) {
      const double x = e.x + beyond * e.dx * half_lon;
      const double y = e.y + beyond * e.dy * half_lat;
      SCOPED_TRACE(std::string(e.what) + (beyond < 1.0 ? ", reaching in" : ", wholly outside") + " at " +
                   degrees(x) + " " + degrees(y));
      temp_dir dir;
      copy_six_hours("costa_da_morte", "GALI");
      replace_text("GALI.cfg", " -9.36 42.97 ", " " + degrees(x) + " " + degrees(y) + " ");
      const std::vector<std::string> before = dir.files();
      const auto r = run_orvel(fs::current_path(), "GALI");
      if (beyond < 1.0) {
        EXPECT_EQ(r.status, 0) << r.err;
      } else {
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("orvel: error: GALI.cfg:43: the release of spill line 1 at longitude ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("lies wholly outside the model grid"), std::string::npos) << r.err;
        EXPECT_EQ(dir.files(), before);
      }
    }
  }
}

TEST(StartUpEdges, AJetEndWhoseDiscReachesIntoTheGridIsAcceptedOneWhollyOutsideIsRefused) {
  // The blowout example's jet end, its disc 2 km in radius (metres), at
  // each of the four edges: inside by half a radius, its centre on the
  // edge, its centre half a radius beyond (the disc straddles the edge) are
  // accepted; one and a half radii beyond (wholly outside) is refused at
  // the jet-end line before anything is written.
  struct edge {
    const char* what;
    double x, y;    // the centre on the edge
    double dx, dy;  // outward
  };
  const edge edges[] = {
      {"north", -9.36, 43.4, 0.0, 1.0},
      {"south", -9.36, 42.7, 0.0, -1.0},
      {"west", -9.6, 42.97, -1.0, 0.0},
      {"east", -8.7, 43.35, 1.0, 0.0},
  };
  const double radius = 2000.0;
  for (const auto& e : edges) {
    for (const double beyond : {-0.5, 0.0, 0.5, 1.5}) {
      const double hy = radius / 111317.36;
      const double hx = hy / std::cos(e.y * 3.14159265358979 / 180.0);
      const double x = e.x + beyond * e.dx * hx;
      const double y = e.y + beyond * e.dy * hy;
      SCOPED_TRACE(std::string(e.what) + ", " + std::to_string(beyond) + " radii beyond, at " + degrees(x) + " " +
                   degrees(y));
      temp_dir dir;
      copy_six_hours("costa_da_morte_blowout", "WELL");
      write_file("FinalJetAxisPosition.txt", "jet end\n" + degrees(x) + " " + degrees(y) + " 40.0 2000.0\n");
      const std::vector<std::string> before = dir.files();
      const auto r = run_orvel(fs::current_path(), "WELL");
      if (beyond < 1.0) {
        EXPECT_EQ(r.status, 0) << r.err;
      } else {
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("orvel: error: FinalJetAxisPosition.txt:2: the jet end at longitude ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("(radius 2000 m) lies wholly outside the model grid (longitudes -9.6 to -8.7, latitudes "
                             "42.7 to 43.4)"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(dir.files(), before);
      }
    }
  }
}

TEST(StartUpEdges, ARunThatDoesNotPlaceItsParticlesOverTheReleaseAreaIsNotHeldToIt) {
  // A restart run takes its particles' positions from
  // Particle_positions_restart.txt, and a blowout starts at the end of its
  // jet (FinalJetAxisPosition.txt): a spill line left two degrees west of
  // the grid does not stop either.
  {
    SCOPED_TRACE("restart");
    temp_dir dir;
    copy_six_hours("costa_da_morte", "GALI");
    replace_text("GALI.cfg", " -9.36 42.97 ", " -11.36 42.97 ");
    replace_line("GALI.run", "200 0", "200 1");
    std::string positions = "restart positions\n";
    for (int i = 0; i < 200; ++i) {
      positions += "0 " + degrees(-9.36 + 0.0001 * (i % 10)) + " " + degrees(42.97 + 0.0001 * (i / 10)) + " 0.0 1\n";
    }
    write_file("Particle_positions_restart.txt", positions);
    const auto r = run_orvel(fs::current_path(), "GALI");
    EXPECT_EQ(r.status, 0) << r.err;
  }
  {
    SCOPED_TRACE("blowout");
    temp_dir dir;
    copy_six_hours("costa_da_morte_blowout", "WELL");
    replace_text("WELL.cfg", " 440000.0 -9.45 42.97 ", " 440000.0 -11.45 42.97 ");
    const auto r = run_orvel(fs::current_path(), "WELL");
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(StartUpEdges, AMeanLatitudeTypedAHairBeyondTheGridIsAcceptedFurtherIsRefused) {
  // The rows run from 42.7 to 43.4 every 0.01 degrees: a mean latitude
  // within a hundredth of a spacing (0.0001 degrees) beyond the first or
  // the last row is the rounding of a typed value; beyond that it is
  // refused on the grid line (line 10 of GALI.cfg).
  struct row {
    double latmean;
    bool accepted;
  };
  const row rows[] = {
      {43.4, true}, {43.40005, true}, {43.40009, true}, {43.4002, false}, {43.41, false},
      {42.7, true}, {42.69995, true}, {42.69991, true}, {42.6998, false}, {42.69, false},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(degrees(c.latmean));
    temp_dir dir;
    copy_six_hours("costa_da_morte", "GALI");
    char line[80];
    std::snprintf(line, sizeof line, "-9.6 42.7 0.01 0.01 0.0 91 71 1 %.5f", c.latmean);
    replace_line("GALI.cfg", "-9.6 42.7 0.01 0.01 0.0 91 71 1 43.05", line);
    const auto r = run_orvel(fs::current_path(), "GALI");
    if (c.accepted) {
      EXPECT_EQ(r.status, 0) << r.err;
    } else {
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_EQ(r.err.rfind("orvel: error: GALI.cfg:10: latmean = ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("the mean latitude must lie within the grid's own latitudes, 42.7 to 43.4"),
                std::string::npos)
          << r.err;
    }
  }
}

// The refusals a newcomer's first slips meet name the record, the file
// line and the remedy, before anything is written.
struct slip {
  const char* what;
  std::function<void()> edit;
  const char* starts;  // the error line's start
  const char* says;    // and a text it holds
};

// A file whose path (a folder of 120 characters and a name) is `length`
// characters long, holding the example's currents.
std::string currents_at_a_path_of(std::size_t length) {
  const std::string folder(120, 'd');
  fs::create_directory(folder);
  const std::string name = folder + "/" + std::string(length - folder.size() - 1 - 4, 'c') + ".txt";
  write_file(name, read_file("currents_poleward.txt"));
  return name;
}

TEST(StartUpEdges, ANewcomersSlipsAreNamedWithTheirRemedy) {
  const std::string spill_line =
      " 0.0 100.0 -9.36 42.97 0.0 200.0 200.0 0.01 0.0001 1.0 0 900.0 15.0 100.0 15.0 0 25 0 25 0 0 40.0 5.0 70.0 "
      "1025.0 15.0 20.0\n";
  const slip slips[] = {
      {"a 2-hour forecast with 6-hourly currents", [] { replace_line("GALI.cfg", "6", "2"); },
       "orvel: error: GALI.cfg:",
       "the horizon of 2 h (simulationtimehorizon) is shorter than the current record interval deltat_currents of 6 "
       "h: the run would cover 0 h; give a horizon of at least one current interval (6 h), or currents at a shorter "
       "interval"},
      {"a current interval typed in seconds", [] { replace_line("GALI.cfg", "6 7 0", "21600 7 0"); },
       "orvel: error: GALI.cfg:",
       "the horizon of 6 h (simulationtimehorizon) is shorter than the current record interval deltat_currents of "
       "21600 h: the run would cover 0 h; record intervals are in hours (was this one typed in seconds?)"},
      {"a second spill without its line of record 39",
       [&spill_line] {
         replace_text("GALI.cfg", "* 17 one spill\n1\n", "* 17 two spills\n2\n");
         replace_text("GALI.cfg", "\n1" + spill_line, "\n1" + spill_line + "2" + spill_line);
         replace_text("GALI.cfg", "\n10.0 2.5 0.1\n", "\n10.0 2.5 0.1\n10.0 2.5 0.1\n");
       },
       "orvel: error: GALI.cfg:",
       "record 39 of spill 2 (the drift and diffusion coefficients, a line for each of the 2 spills, before the "
       "data-folder line): expected a double-precision real number (currentcoeff)"},
      {"more particles than the machine can hold", [] { replace_line("GALI.run", "200 0", "2000000000 0"); },
       "orvel: error: GALI.run:",
       "2000000000 particles for each of 1 spill, 2000000000 particles in all, would need about "},
      {"a list entry longer than a name holds",
       [] { write_file("lstcurr_UVW.pre", currents_at_a_path_of(257) + "\n" + lines(6, "currents_poleward.txt")); },
       "orvel: error: lstcurr_UVW.pre:1: ", "file name longer than 256 characters (257)"},
  };
  for (const auto& s : slips) {
    SCOPED_TRACE(s.what);
    temp_dir dir;
    copy_six_hours("costa_da_morte", "GALI");
    s.edit();
    const std::vector<std::string> before = dir.files();
    const auto r = run_orvel(fs::current_path(), "GALI");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind(s.starts, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(s.says), std::string::npos) << r.err;
    EXPECT_EQ(dir.files(), before);
  }
  {
    SCOPED_TRACE("a list entry of 256 characters");
    temp_dir dir;
    copy_six_hours("costa_da_morte", "GALI");
    write_file("lstcurr_UVW.pre", currents_at_a_path_of(256) + "\n" + lines(6, "currents_poleward.txt"));
    const auto r = run_orvel(fs::current_path(), "GALI");
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

}  // namespace
}  // namespace orvel
