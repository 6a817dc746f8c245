// Host errors turned into DOS extended error codes. Each system supplies its
// table (hostErrorTable, beside its host files); the lookup is shared.
#pragma once

#include <cstdint>
#include <span>

// What a failed call was doing: an input/output error reads as a write
// failure or a read failure depending on it.
enum class HostOperation : std::uint8_t { other, read, write };

// One row of the host-error table: a host error number and its DOS code.
struct HostErrorRule {
  int hostError;
  std::uint8_t dosCode;
  std::uint8_t dosCodeWhenWriting;  // 0: the same as dosCode
};

// Every host error the table knows; any other one reads as code 31
// (general failure).
std::span<const HostErrorRule> hostErrorTable();
inline constexpr std::uint8_t hostUnknownErrorCode = 31;
std::uint8_t hostDosError(int hostError, HostOperation operation = HostOperation::other);
