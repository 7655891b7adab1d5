// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
#include "ion_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>

std::vector<Ion> ion;

void initIons() {
    // Name, formula, negative?, valency. Rows 4/5 and 7/8 share a notation on
    // purpose: each name is a question of its own. Kept as data, so that the
    // program holds the table once rather than 40 copies of the code that
    // builds a row.
    struct Row {
        const char* name;
        const char* formula;
        bool sign;
        std::int16_t valency;
    };
    static const Row rows[] = {
        {"bromine", "Br", true, 1},     {"barium", "Ba", false, 2},
        {"iodine", "I", true, 1},       {"manganese", "Mn", false, 2},
        {"iron", "Fe", false, 2},       {"iron(II)", "Fe", false, 2},
        {"iron(III)", "Fe", false, 3},  {"copper", "Cu", false, 2},
        {"copper(II)", "Cu", false, 2}, {"copper(III)", "Cu", false, 3},
        {"cobalt", "Co", false, 2},     {"nickel", "Ni", false, 2},
        {"zinc", "Zn", false, 2},       {"cadmium", "Cd", false, 2},
        {"tin", "Sn", false, 2},        {"gold", "Au", false, 2},
        {"mercury", "Hg", false, 2},    {"lead", "Pb", false, 2},
        {"chromium", "Cr", false, 3},   {"silver", "Ag", false, 1},
        {"hydrogen", "H", false, 1},    {"lithium", "Li", false, 1},
        {"beryllium", "Be", false, 2},  {"nitrogen", "N", true, 3},
        {"oxygen", "O", true, 2},       {"fluorine", "F", true, 1},
        {"sodium", "Na", false, 1},     {"magnesium", "Mg", false, 2},
        {"aluminium", "Al", false, 3},  {"phosphorus", "P", true, 3},
        {"sulfur", "S", true, 2},       {"chlorine", "Cl", true, 1},
        {"potassium", "K", false, 1},   {"nitrate", "NO3", true, 1},
        {"phosphate", "PO4", true, 3},  {"sulphate", "SO4", true, 2},
        {"hydroxide", "OH", true, 1},   {"carbonate", "CO3", true, 2},
        {"ammonium", "NH4", false, 1},  {"bicarbonate", "HCO3", true, 1},
    };
    std::transform(std::begin(rows), std::end(rows), std::back_inserter(ion), [](const Row& row) {
        return Ion(row.name, row.formula, row.sign, row.valency);
    });
    // Seeded here, after the count has been typed, not at program start.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}
