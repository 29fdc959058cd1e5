#pragma once
// Every line of the doors-menu file: page header, door row, table bottom, page break.
// Each appends one whole line, CR LF included, to `out`.

#include <cstdint>
#include <string>

#include "doordb/door_record.h"
#include "inputs/configuration.h"

namespace kv {

void WritePageHeader(std::string& out, const Configuration& config);
// Code 5 when the door number is wider than 4 or the popularity wider than 6; `out` then
// holds the row as far as it got.
void WriteDoorRow(std::string& out, const Configuration& config, std::uint64_t doorNumber,
                  const DoorRecord& record);
void WriteTableBottom(std::string& out, const Configuration& config);
void WritePageBreak(std::string& out, const Configuration& config);

}  // namespace kv
