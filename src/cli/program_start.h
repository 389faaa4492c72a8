#pragma once

namespace veltaro {

// Starts the resident program, `veltaro` beside this program (else from PATH), in a session of
// its own so that it outlives the command line; false when it could not be started.
bool StartResidentProgram();

}  // namespace veltaro
