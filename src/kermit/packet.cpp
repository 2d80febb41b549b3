// Kermit packets: checks, frame, reader and the prefixed data encoding.
#include "kermit/packet.h"

namespace plotix::kermit {

// Turns packets into line bytes and back. EncodePacket frames data that EncodeData has already
// prefixed, and ReadPacketByte rebuilds a packet one byte at a time, keeping its progress in the
// caller's PacketReader. Both take the check from BlockCheck over LEN through DATA, so the two
// ends must use the same checkType. The reader hands DATA on still encoded, and DecodeData undoes
// the prefixes with the sending side's Prefixing.
uint16_t Crc16(std::string_view bytes) {
  uint16_t crc = 0;
  for (const char ch : bytes) {
    crc = static_cast<uint16_t>(crc ^ static_cast<unsigned char>(ch));
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1);
  }
  return crc;
}

std::string BlockCheck(std::string_view body, int type) {
  if (type == 3) {
    const int crc = Crc16(body);
    return {ToChar((crc >> 12) & 0x0F), ToChar((crc >> 6) & 0x3F), ToChar(crc & 0x3F)};
  }
  int sum = 0;
  for (const char ch : body) sum += static_cast<unsigned char>(ch);
  // Folds bits 6 and 7 of the sum back into the low six: a sum of 193 gives 193 + 3 = 196, then
  // 196 & 63 = 4, sent as '$'.
  return {ToChar((sum + ((sum & 192) >> 6)) & 63)};
}

std::string EncodePacket(const Packet& p, int checkType, int padCount, char padChar, char eol) {
  std::string body;
  // LEN counts what follows it: SEQ, TYPE, DATA and the check. Five data characters with check
  // type 3 give 10. The caller keeps the total within MaxPacket.
  body += ToChar(static_cast<int>(p.data.size()) + 2 + checkType);
  body += ToChar(p.seq & 63);
  body += p.type;
  body += p.data;
  std::string out(static_cast<std::size_t>(padCount), padChar);
  out += Mark;
  out += body;
  out += BlockCheck(body, checkType);
  out += eol;
  return out;
}

ReadResult ReadPacketByte(PacketReader& r, char byte, int checkType, Packet& out) {
  if (byte == Mark) {
    r.inPacket = true;
    r.body.clear();
    r.need = 0;
    return ReadResult::Nothing;
  }
  if (!r.inPacket) return ReadResult::Nothing;
  if (IsControl(static_cast<unsigned char>(byte))) {  // an end of line too early, or noise
    r.inPacket = false;
    return ReadResult::Damaged;
  }
  r.body += byte;
  if (r.body.size() == 1) {
    const int len = UnChar(byte);
    // The lower bound also guarantees that SEQ, TYPE and the whole check exist, so the indexing
    // after the last byte stays in range.
    if (len < 2 + checkType || len > MaxPacket) {  // 0 would be an extended packet: never agreed
      r.inPacket = false;
      return ReadResult::Damaged;
    }
    r.need = static_cast<std::size_t>(len);
    return ReadResult::Nothing;
  }
  if (--r.need > 0) return ReadResult::Nothing;
  r.inPacket = false;
  const std::size_t checkAt = r.body.size() - static_cast<std::size_t>(checkType);
  const std::string_view body(r.body.data(), checkAt);
  if (BlockCheck(body, checkType) != std::string_view(r.body).substr(checkAt)) return ReadResult::Damaged;
  const int seq = UnChar(r.body[1]);
  if (seq < 0 || seq > 63) return ReadResult::Damaged;
  out.seq = seq;
  out.type = r.body[2];
  out.data.assign(r.body, 3, checkAt - 3);
  return ReadResult::Got;
}

namespace {

// One byte with its 8th-bit and control prefixes.
std::string EncodeByte(unsigned char b, const Prefixing& pre) {
  std::string unit;
  if (pre.qbin && (b & 0x80)) {
    unit += pre.qbin;
    b &= 0x7F;
  }
  const char low = static_cast<char>(b & 0x7F);
  // Without qbin the high bit is still in b and passes through Ctl: 0x8D goes out as qctl, 0xCD.
  if (IsControl(b)) {
    unit += pre.qctl;
    unit += Ctl(static_cast<char>(b));
  } else if (low == pre.qctl || (pre.qbin && low == pre.qbin) || (pre.rept && low == pre.rept)) {
    unit += pre.qctl;
    unit += static_cast<char>(b);
  } else {
    unit += static_cast<char>(b);
  }
  return unit;
}

}  // namespace

std::size_t EncodeData(std::string_view in, std::size_t pos, std::size_t room, const Prefixing& pre, std::string& out) {
  const std::size_t start = pos;
  std::size_t written = 0;
  while (pos < in.size()) {
    const std::string unit = EncodeByte(static_cast<unsigned char>(in[pos]), pre);
    std::size_t run = 1;
    if (pre.rept)
      while (pos + run < in.size() && in[pos + run] == in[pos] && run < MaxPacket) ++run;
    std::string piece;
    // Four plain 'A's shrink to three characters, while three would gain nothing and go out
    // singly.
    if (run * unit.size() > unit.size() + 2) {  // the repeat prefix saves characters
      piece = std::string{pre.rept, ToChar(static_cast<int>(run))} + unit;
    } else {
      piece = unit;
      run = 1;
    }
    // A unit that does not fit is left for the next call, so a result short of the input tells the
    // caller that room ran out.
    if (written + piece.size() > room) break;
    out += piece;
    written += piece.size();
    pos += run;
  }
  return pos - start;
}

std::string DecodeData(std::string_view in, const Prefixing& pre) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    int count = 1;
    if (pre.rept && in[i] == pre.rept && i + 2 < in.size()) {
      count = UnChar(in[i + 1]);
      i += 2;
    }
    unsigned char high = 0;
    if (pre.qbin && in[i] == pre.qbin && i + 1 < in.size()) {
      high = 0x80;
      ++i;
    }
    auto c = static_cast<unsigned char>(in[i]);
    if (in[i] == pre.qctl && i + 1 < in.size()) {
      c = static_cast<unsigned char>(in[++i]);
      // Only 63..95 map back to control codes: "#M" gives 13, while "##" stays '#'.
      if ((c & 0x7F) >= 63 && (c & 0x7F) <= 95) c ^= 64;
    }
    // A zero or negative count from a bad repeat character drops the byte; cast to size_t, a
    // negative one would be enormous.
    if (count > 0) out.append(static_cast<std::size_t>(count), static_cast<char>(c | high));
    ++i;
  }
  return out;
}

}  // namespace plotix::kermit
