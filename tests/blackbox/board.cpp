#include "board.h"

namespace bb {

Config Config::For(Dialect dialect, const Bytes& menuPath) {
  Config config;
  static_cast<kv::support::Config&>(config) =
      kv::support::Config::DistinctColours(dialect == Dialect::PCBoard, menuPath, "NOT USED");
  return config;
}

Board::Board(Dialect d) : dialect(d) { runOptions.frozenTime = kDefaultTime; }

void Board::WriteCaller(const Bytes& name) const {
  if (dialect == Dialect::PCBoard) {
    tree.Write("pcboard.sys", PcboardSys(name));
  } else {
    tree.Write("userinfo.dat", name + "\r\nMORE CALLER DATA\r\n12345\r\n");
  }
}

RunResult Board::Run(const std::string& doorText, const std::string& frozenTime, bool dropPrivileges) const {
  RunOptions options = runOptions;
  options.frozenTime = frozenTime;
  options.dropPrivileges = dropPrivileges;
  return RunArgs({doorText, "kv", CallerArg()}, options);
}

Bytes PcboardSys(const Bytes& name) {
  Bytes record;
  for (int i = 0; i < 84; ++i) record += static_cast<char>('a' + i % 26);
  record += Padded(name, 22);
  for (int i = 106; i < 144; ++i) record += static_cast<char>('a' + i % 26);
  return record;
}

}  // namespace bb
