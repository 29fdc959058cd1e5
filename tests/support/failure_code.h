#pragma once
// The error code an operation fails with, or 0 when it does not fail.

#include "errors/failure.h"

namespace kv::support {

int FailureCode(const auto& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.code;
  }
  return 0;
}

}  // namespace kv::support
