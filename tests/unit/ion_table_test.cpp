// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
#include "ion_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Each row's notation is held to the README's and the manual's lists below.
TEST(IonTable, HoldsFortyDistinctQuestions) {
    ion.clear();
    initIons();
    std::set<std::string> names;
    for (const Ion& row : ion) {
        names.insert(row.name);
    }
    EXPECT_EQ(ion.size(), 40U);
    EXPECT_EQ(names.size(), 40U);  // no name asked twice
}

// The clock may turn over while the table is set up: the seed is then one
// of the two seconds.
TEST(IonTable, SeedsTheGeneratorFromTheClock) {
    const std::time_t before = std::time(nullptr);
    ion.clear();
    initIons();
    const int drawn = std::rand();
    const std::time_t after = std::time(nullptr);
    std::srand(static_cast<unsigned>(before));
    const int fromBefore = std::rand();
    std::srand(static_cast<unsigned>(after));
    EXPECT_TRUE(drawn == fromBefore || drawn == std::rand());
}

// A document's ion list: each row reads `open` name `middle` notation `close`.
struct List {
    std::string file, open, middle, close;
};

// The lines of a document that start and end as its list's rows do and hold
// their middle.
std::vector<std::string> rowsOf(const List& list) {
    std::ifstream in(std::string(IONDRILL_SOURCE_DIR) + "/" + list.file);
    EXPECT_TRUE(in) << list.file;
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(list.open, 0) == 0 && line.find(list.middle) != std::string::npos &&
            line.size() >= list.close.size() &&
            line.compare(line.size() - list.close.size(), list.close.size(), list.close) == 0) {
            rows.push_back(line);
        }
    }
    return rows;
}

// The lists that teachers and learners read are a second source for the
// table: a wrong row in the code, or a list that drifts from it, fails here.
TEST(IonTable, IsListedRowForRowInTheReadmeAndTheManual) {
    ion.clear();
    initIons();
    const List docs[] = {
        {"README.md", "| ", " | `", "` |"},
        {"man/iondrill.6.in", ".It ", " Ta Ql ", ""},
    };
    for (const List& doc : docs) {
        std::vector<std::string> table;
        for (const Ion& row : ion) {
            table.push_back(doc.open + row.name + doc.middle + row.makeFormula() + doc.close);
        }
        EXPECT_EQ(rowsOf(doc), table) << doc.file;
    }
    // The manual's columns are as wide as the sample name it gives: a longer
    // name would push its answer out of line.
    const List columns{"man/iondrill.6.in", ".Bl -column \"", "\" ", ""};
    const std::string sample = rowsOf(columns).at(0).substr(columns.open.size());
    for (const Ion& row : ion) {
        EXPECT_LE(row.name.size(), sample.find('"')) << row.name;
    }
}

}  // namespace
