#pragma once

#include <string>

namespace sortwick::test {

// Sets the environment variable `name` to `value` for this process.
void setEnvironment(const char* name, const std::string& value);

}  // namespace sortwick::test
