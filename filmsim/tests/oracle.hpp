#pragma once
#include <memory>

#include "run_state.hpp"

// The straightforward reading of the pair work, kept as the reference the fast kernel must
// match: a full distance table, pow, every pair from both sides, a separate energy pass.
struct OracleTables {
    double dist[max_atoms][max_atoms];
};

void oracle_update_distances(const RunState& s, OracleTables& t);
void oracle_pair_terms(RunState& s, const OracleTables& t);
// A whole simulate frame (without records) with the reference pair work.
void oracle_frame(RunState& s, OracleTables& t);
