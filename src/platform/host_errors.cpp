// The lookup of a host error in the system's table.
#include "host_errors.h"

std::uint8_t hostDosError(int hostError, HostOperation operation) {
  for (const HostErrorRule& rule : hostErrorTable()) {
    if (rule.hostError == hostError) {
      if (operation == HostOperation::write && rule.dosCodeWhenWriting != 0) return rule.dosCodeWhenWriting;
      return rule.dosCode;
    }
  }
  return hostUnknownErrorCode;
}
