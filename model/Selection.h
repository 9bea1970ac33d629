// SPDX-License-Identifier: GPL-3.0-or-later
// The checked rows of the company table: row i is company i.
#pragma once

#include <array>

#include "GameRules.h"

using Selection = std::array<bool, CompanyCount>;
