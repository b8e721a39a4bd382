#include <stdlib.h>

#include "environment.h"

namespace sortwick::test {

void setEnvironment(const char* name, const std::string& value) {
    ::_putenv_s(name, value.c_str());
}

}  // namespace sortwick::test
