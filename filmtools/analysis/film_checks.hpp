#pragma once
#include <string>
#include <vector>

#include "film_summary.hpp"
#include "recipe.hpp"

// One check of a recipe on a film's figures: what it measured against its limit, in words.
struct CheckResult {
    bool passed;
    std::string text;
};

// Evaluates each check on the figures of the windows it names, in the recipe's order.
std::vector<CheckResult> check_figures(const FilmSummary& s, const std::vector<FigureCheck>& checks);
