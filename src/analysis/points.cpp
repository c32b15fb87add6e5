// SPDX-License-Identifier: MIT
#include "points.h"
