// The one exception type of the engine core: every rule a model or a call breaks throws it, with
// the text the modelling program prints for the same fault.
#pragma once
#include "common/errors.hpp"

namespace sheet::core {

// A FatalError, so that a program that calls the core ends with the core's message as with its own.
class Error : public FatalError {
public:
    explicit Error(std::string message) : FatalError(std::move(message)) {}
};

}  // namespace sheet::core
