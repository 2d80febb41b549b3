// A Kermit file sender as a pure protocol machine: it is given the bytes
// that come from the line and the time, and gives the bytes to write and,
// in the end, an outcome. It sends one file, in binary, one packet at a
// time: Send-Init (asking for block check 3, control prefixing, repeat
// counts and file attributes), the file header under the given name, the
// attributes when the receiver takes them (binary, the length), the data,
// the end of file and the break. A packet that gets no answer is sent
// again after the timeout; after the last retry the send fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kermit/packet.h"

namespace plotix::kermit {

// Those of plotix.ini: "set send timeout 5 fixed", "set retry-limit 3".
struct SenderOptions {
  int64_t timeoutMs = 5000;  // our own, whatever the receiver asks for
  int retries = 3;           // times a packet is sent again before the send fails
};

enum class Outcome {
  Running,
  Complete,   // the receiver acknowledged the end of the file
  NoAnswer,   // nothing valid ever came back
  Failed,     // the receiver stopped answering, kept rejecting packets, or the file cannot be sent
  Refused,    // the receiver refused the file or sent an error packet
  Cancelled,  // the receiver or our side cancelled
};

enum class Phase { Idle, SendInit, FileHeader, Attributes, Data, EndOfFile, Break, Done };

// What the two Send-Init packets agreed.
struct Link {
  int maxLength = 80;  // of the packets we send (the receiver's MAXL, at most 94)
  int checkType = 1;   // of every packet after the Send-Init exchange
  int padCount = 0;    // padding the receiver wants before each packet
  char padChar = 0;
  char eol = '\r';  // what ends our packets
  bool attributes = false;
  Prefixing ours;    // of the data we send
  Prefixing theirs;  // of the data the receiver sends (its ACKs and errors)
};

struct Sender {
  SenderOptions options;
  std::string name;      // as the receiver gets it
  std::string contents;  // the whole file
  Phase phase = Phase::Idle;
  Link link;
  int seq = 0;                             // of the packet waiting for its ACK
  std::string packet;                      // that packet on the line, for a resend
  int tries = 0;                           // resends of that packet so far
  int64_t deadline = 0;                    // when it is sent again
  bool heard = false;                      // a valid packet came from the receiver
  std::size_t offset = 0;                  // of the contents sent in the packets before this one
  std::size_t taking = 0;                  // contents bytes in the packet waiting for its ACK
  bool discarding = false;                 // the end of file asks the receiver to discard it
  Outcome afterBreak = Outcome::Complete;  // the outcome once the break is answered
  std::string breakMessage;
  PacketReader reader;
  std::string output;  // to write to the line
  Outcome outcome = Outcome::Running;
  std::string message;  // why it failed, one line
};

// The data field of our Send-Init.
std::string SendInitData(const SenderOptions& options);
// The link agreed by our Send-Init and the receiver's answer to it.
Link Negotiate(std::string_view theirInit);

// Starts sending `contents` under `name` (already the base name).
void StartSend(Sender& s, std::string name, std::string contents, int64_t nowMs);
// Bytes from the line.
void SenderReceive(Sender& s, std::string_view bytes, int64_t nowMs);
// Time passes: a packet whose deadline passed is sent again (or the send fails).
void SenderTick(Sender& s, int64_t nowMs);
// Our side stops: an error packet tells the receiver, the outcome is Cancelled.
void CancelSend(Sender& s);
// When the sender next needs SenderTick (while running).
int64_t SenderDeadline(const Sender& s);
// The bytes to write now (taken out).
std::string TakeOutput(Sender& s);

}  // namespace plotix::kermit
