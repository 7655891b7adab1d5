#include "ion_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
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

using Rows = std::vector<std::pair<std::string, std::string>>;

// Name and notation from each line of `file` that is a row of its ion list,
// which `row` matches with the two as its groups.
Rows listedIn(const std::string& file, const std::regex& row) {
    std::ifstream in(std::string(IONDRILL_SOURCE_DIR) + "/" + file);
    EXPECT_TRUE(in) << file;
    Rows rows;
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, m, row)) {
            rows.emplace_back(m[1], m[2]);
        }
    }
    return rows;
}

// The lists that teachers and learners read are a second source for the
// table: a wrong row in the code, or a list that drifts from it, fails here.
TEST(IonTable, IsListedRowForRowInTheReadmeAndTheManual) {
    ion.clear();
    initIons();
    Rows table;
    for (const Ion& row : ion) {
        table.emplace_back(row.name, row.makeFormula());
    }
    const struct {
        const char* file;
        std::regex row;
    } docs[] = {
        {"README.md", std::regex(R"(\| ([^|`]+) \| `([^`]+)` \|)")},
        {"man/iondrill.6.in", std::regex(R"(\.It (.+) Ta Ql (.+))")},
    };
    for (const auto& doc : docs) {
        EXPECT_EQ(listedIn(doc.file, doc.row), table) << doc.file;
    }
}

}  // namespace
