// SPDX-License-Identifier: MIT
#include "pointsfile.h"
