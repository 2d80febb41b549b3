// Kermit packets as the basic protocol defines them: the character
// transforms, the block checks, the packet frame, a reader that takes the
// line a byte at a time, and the prefixed encoding of data fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plotix::kermit {

constexpr char Mark = '\x01';  // every packet starts with it (SOH)
constexpr int MaxPacket = 94;  // the largest LEN of a basic packet
constexpr int MinPacket = 10;  // a smaller MAXL leaves no room for a prefixed byte

// A number 0..94 as a printable character and back; a control character
// and its printable twin.
constexpr char ToChar(int x) { return static_cast<char>(x + 32); }
constexpr int UnChar(char c) { return static_cast<unsigned char>(c) - 32; }
constexpr char Ctl(char c) { return static_cast<char>(c ^ 64); }

// A byte whose low seven bits are a control code (0..31, 127).
constexpr bool IsControl(unsigned char c) { return (c & 0x7F) < 32 || (c & 0x7F) == 127; }

// The 16-bit CRC of block check 3 (CCITT polynomial, bits taken low first,
// starting from 0).
uint16_t Crc16(std::string_view bytes);
// The block check of `body` (LEN through the end of DATA): type 1 is one
// character (the folded sum), type 3 three (the CRC in 4, 6 and 6 bits).
std::string BlockCheck(std::string_view body, int type);

struct Packet {
  int seq = 0;       // 0..63
  char type = 0;     // 'S', 'F', 'A', 'D', 'Z', 'B', 'Y', 'N', 'E', ...
  std::string data;  // as on the line, still encoded
};

// The bytes of one packet on the line: the padding, then mark, LEN, SEQ,
// TYPE, DATA, the block check and the end-of-line character.
std::string EncodePacket(const Packet& p, int checkType, int padCount = 0, char padChar = 0, char eol = '\r');

// Takes packets from the line. A mark always starts a new packet (no valid
// packet holds one), bytes between packets are ignored, and a packet is
// damaged when its length is impossible, a control character interrupts it
// or its block check is wrong.
struct PacketReader {
  std::string body;  // LEN onwards of the packet being read
  bool inPacket = false;
  std::size_t need = 0;  // bytes of the packet still to come, once LEN is known
};
enum class ReadResult { Nothing, Got, Damaged };
// Feeds one byte; with Got the packet is in `out`.
ReadResult ReadPacketByte(PacketReader& r, char byte, int checkType, Packet& out);

// The prefixes in force for one direction: the control prefix, and the 8th-bit
// and repeat prefixes when they were agreed (0 when not).
struct Prefixing {
  char qctl = '#';
  char qbin = 0;
  char rept = 0;
};

// Encodes bytes of `in` from `pos` onwards into `out`, at most `room`
// characters, never splitting one byte's prefixes; returns the number of
// input bytes taken. Every control character is prefixed, and so is every
// prefix character (also with its 8th bit set).
std::size_t EncodeData(std::string_view in, std::size_t pos, std::size_t room, const Prefixing& pre, std::string& out);
// The bytes of an encoded data field (as the other side sent it).
std::string DecodeData(std::string_view in, const Prefixing& pre);

}  // namespace plotix::kermit
