#pragma once

#include <string>
#include <string_view>

namespace sortwick::platform {

// The name of writeFileAtomic's temporary file for the file named `fileName`, written by
// process `process` as its `counter`-th write; isWriteTemporaryOf knows it by this form.
std::string writeTemporaryName(std::string_view fileName, unsigned long long process,
                               unsigned counter);

}  // namespace sortwick::platform
