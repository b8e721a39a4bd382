#include <stdlib.h>

#include "environment.h"

namespace sortwick::test {

void setEnvironment(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

}  // namespace sortwick::test
