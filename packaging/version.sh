#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# Prints the version that CMakeLists.txt gives in the commit checked out
# (project(iondrill VERSION ...)): the one reading of it for the scripts here.
set -euo pipefail
git -C "$(dirname "$0")/.." show HEAD:CMakeLists.txt | sed -n 's/^project(iondrill VERSION \([^ ]*\) .*/\1/p'
