// The protocol tests run the built engine as the shell tests do: a whole
// session with a line script, or a live engine read line by line.
#pragma once

#include "../shell/harness.h"

namespace proto_test = shell_test;
