#pragma once

// What each of cardconv's commands does, as the command table runs it. Each returns the program's
// exit status.

#include <string_view>

#include "cli/command_line.h"

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

int RunConvert(const Invocation& invocation);
int RunBatch(const Invocation& invocation);
int RunInfo(const Invocation& invocation);
int RunCheck(const Invocation& invocation);
int RunExport(const Invocation& invocation);
int RunImport(const Invocation& invocation);
int RunDelete(const Invocation& invocation);
int RunRestore(const Invocation& invocation);
int RunDeviceRead(const Invocation& invocation);
int RunDeviceWrite(const Invocation& invocation);

}  // namespace cli
