// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
#include "ion_record.h"

#include <algorithm>
#include <cstdio>
#include <utility>

Ion::Ion() : sign(false), valency(1) {}

Ion::Ion(std::string n, std::string f, bool s, std::int16_t v)
    : name(std::move(n)), formula(std::move(f)), sign(s), valency(v) {}

Ion::Ion(const Ion& src) = default;

// Copies every field, so an assigned Ion builds the same notation and carries the same name as its
// source.
const Ion& Ion::operator=(const Ion& src) {
    name = src.name;
    formula = src.formula;
    sign = src.sign;
    valency = src.valency;
    return *this;
}

std::string Ion::makeFormula() const {
    std::string ret = formula;
    // Only valency 2 or 3 adds a digit: ("Cl", negative, 1) gives "Cl-", ("SO4", negative, 2)
    // gives "SO42-", and ("X", positive, 4) gives "X+".
    if (valency == 2) {
        ret += '2';
    } else if (valency == 3) {
        ret += '3';
    }
    ret += sign ? '-' : '+';
    return ret;
}

bool Ion::getResponse(std::string input) const {
    const std::string notation = makeFormula();
    if (input == notation) {
        std::printf("Correct.\n");
        return true;
    }
    // A case-only slip counts as Close: "fe3+" and "Fe3+" both become "FE3+", yet the answer still
    // returns false. Input is not read again, so it is moved.
    if (ucase(std::move(input)) == ucase(notation)) {
        std::printf("Close; correct answer is %s\n", notation.c_str());
    } else {
        std::printf("Incorrect; correct answer is %s\n", notation.c_str());
    }
    return false;
}

std::string ucase(std::string src) {
    // Byte arithmetic rather than toupper(): no locale may change the result.
    std::transform(src.begin(), src.end(), src.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; });
    return src;
}
