// Real cargo chemicals by items 13 to 22 of the spill line (density and
// its temperature, viscosity and its temperature, solubility and its
// temperature, vapour pressure and its temperature, molar mass, organic),
// values from standard chemical tables, for the tests that run them.
#pragma once

namespace orvel::testing {

struct chemical {
  const char* name;
  const char* items;
};

inline const chemical soybean_oil{"soybean oil", "917.0 15.0 59.0 15.0 0.1 25.0 0.000001 25.0 872.0 1.0"};
inline const chemical p_xylene{"p-xylene", "861.0 20.0 0.70 20.0 200.0 25.0 0.87 20.0 106.17 1.0"};
inline const chemical n_butanol{"n-butanol", "810.0 20.0 3.6 20.0 73000.0 20.0 0.9 20.0 74.12 1.0"};
inline const chemical chlorine{"chlorine (gas, denser than water)", "1410.0 15.0 0.25 15.0 7300.0 25.0 680.0 25.0 70.9 0.0"};
inline const chemical ammonia{"ammonia (gas-dissolver)", "682.0 15.0 0.25 15.0 482000.0 25.0 857.0 25.0 17.03 0.0"};
inline const chemical n_hexane{"n-hexane (evaporator)", "655.0 20.0 0.46 20.0 9.5 25.0 17.6 20.0 86.18 1.0"};
inline const chemical mtbe{"MTBE (evaporator-dissolver)", "740.0 20.0 0.48 20.0 42000.0 20.0 33.5 25.0 88.15 1.0"};
inline const chemical propylene_oxide{"propylene oxide", "830.0 20.0 0.34 20.0 405000.0 20.0 59.0 20.0 58.08 1.0"};
inline const chemical aniline{"aniline (dense dissolver)", "1022.0 20.0 4.3 20.0 36000.0 20.0 0.04 20.0 93.13 1.0"};
inline const chemical phenol{"phenol (dense dissolver)", "1071.0 20.0 3.4 20.0 83000.0 20.0 0.047 20.0 94.11 1.0"};
inline const chemical sulphuric_acid{"sulphuric acid", "1830.0 15.0 14.6 15.0 1000000.0 25.0 0.0001 25.0 98.08 0.0"};
inline const chemical dichloroethane{"1,2-dichloroethane (dense evaporator)", "1253.0 15.0 0.67 15.0 8600.0 25.0 8.7 25.0 98.96 1.0"};
inline const chemical ethylene_glycol{"ethylene glycol", "1113.0 15.0 14.4 15.0 1000000.0 25.0 0.0067 25.0 62.07 1.0"};
inline const chemical styrene{"styrene", "906.0 15.0 0.77 15.0 310.0 25.0 0.67 25.0 104.15 1.0"};
inline const chemical dichloromethane{"dichloromethane", "1326.0 15.0 0.33 15.0 13000.0 25.0 47.0 25.0 84.93 1.0"};
inline const chemical propane{"propane", "493.0 15.0 0.2 15.0 62.0 25.0 953.0 25.0 44.1 1.0"};

}  // namespace orvel::testing
