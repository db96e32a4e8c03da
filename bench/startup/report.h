// The start-up benchmark's table: each figure's median, least and greatest for the program and the
// floor, and their ratios.
#pragma once

#include "measure.h"

void PrintReport(const TSubject& floor, const TSubject& program);
