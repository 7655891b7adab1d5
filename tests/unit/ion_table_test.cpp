#include "ion_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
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

// A document's ion list: each row reads `open` name `middle` notation `close`.
struct List {
    const char *file, *open, *middle, *close;
};

Rows listedIn(const List& list) {
    std::ifstream in(std::string(IONDRILL_SOURCE_DIR) + "/" + list.file);
    EXPECT_TRUE(in) << list.file;
    const std::string open = list.open, middle = list.middle, close = list.close;
    Rows rows;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < open.size() + close.size() || line.rfind(open, 0) != 0 ||
            line.compare(line.size() - close.size(), close.size(), close) != 0) {
            continue;
        }
        const std::string inner =
            line.substr(open.size(), line.size() - open.size() - close.size());
        const std::size_t mid = inner.find(middle);
        if (mid != std::string::npos) {
            rows.emplace_back(inner.substr(0, mid), inner.substr(mid + middle.size()));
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
    const List docs[] = {
        {"README.md", "| ", " | `", "` |"},
        {"man/iondrill.6.in", ".It ", " Ta Ql ", ""},
    };
    for (const auto& doc : docs) {
        EXPECT_EQ(listedIn(doc), table) << doc.file;
    }
}

}  // namespace
