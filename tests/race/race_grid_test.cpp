#include "tests/race/race_test_fixture.h"
