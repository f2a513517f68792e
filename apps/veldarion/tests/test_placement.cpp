// Where windows go back when the monitors changed, or when a place cannot be read.
#include <gtest/gtest.h>

#include "keeper_rules.h"

using namespace keeper;
