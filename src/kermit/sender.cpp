// The Kermit file sender's states: each packet waits for its ACK (or the
// NAK of the next one), is sent again on a NAK, a damaged answer or the
// timeout, and the send fails after the last retry.
#include "kermit/sender.h"

#include <algorithm>
#include <utility>

namespace plotix::kermit {

namespace {

constexpr char OurQctl = '#';
constexpr char OurRept = '~';
constexpr int CapasAttributes = 8;  // the receiver takes A packets

// A character that may serve as an 8th-bit or repeat prefix.
bool IsPrefixChar(char c) { return (c >= 33 && c <= 62) || (c >= 96 && c <= 126); }

// The data room of one packet under the agreed link.
std::size_t Room(const Link& l) { return static_cast<std::size_t>(l.maxLength - 2 - l.checkType); }

int CheckOfPhase(const Sender& s) { return s.phase == Phase::SendInit ? 1 : s.link.checkType; }

void Transmit(Sender& s, int seq, char type, std::string data, int64_t now) {
  s.seq = seq & 63;
  s.packet = EncodePacket({s.seq, type, std::move(data)}, CheckOfPhase(s), s.link.padCount, s.link.padChar, s.link.eol);
  s.output += s.packet;
  s.tries = 0;
  s.deadline = now + s.options.timeoutMs;
}

void Finish(Sender& s, Outcome outcome, std::string message) {
  s.phase = Phase::Done;
  s.outcome = outcome;
  s.message = std::move(message);
  s.packet.clear();
}

// An error packet for the receiver, which then stops waiting for us.
void SendError(Sender& s, std::string_view text, int seq) {
  std::string data;
  EncodeData(text, 0, Room(s.link), s.link.ours, data);
  s.output += EncodePacket({seq & 63, 'E', data}, CheckOfPhase(s), s.link.padCount, s.link.padChar, s.link.eol);
}

void SendEndOfFile(Sender& s, bool discard, int64_t now) {
  s.phase = Phase::EndOfFile;
  s.discarding = discard;
  Transmit(s, s.seq + 1, 'Z', discard ? "D" : "", now);
}

// The next data packet, or the end of file once everything was acknowledged.
void SendData(Sender& s, int64_t now) {
  s.phase = Phase::Data;
  if (s.offset >= s.contents.size()) {
    SendEndOfFile(s, false, now);
    return;
  }
  std::string data;
  s.taking = EncodeData(s.contents, s.offset, Room(s.link), s.link.ours, data);
  Transmit(s, s.seq + 1, 'D', std::move(data), now);
}

// Stops the file: the receiver is asked to discard it, and the break ends
// the session with `outcome`.
void AbandonFile(Sender& s, Outcome outcome, std::string message, int64_t now) {
  s.afterBreak = outcome;
  s.breakMessage = std::move(message);
  SendEndOfFile(s, true, now);
}

// The packet waiting was acknowledged with `data`.
void Advance(Sender& s, std::string_view data, int64_t now) {
  switch (s.phase) {
    case Phase::SendInit: {
      s.link = Negotiate(data);
      s.phase = Phase::FileHeader;
      std::string name;
      if (EncodeData(s.name, 0, Room(s.link), s.link.ours, name) < s.name.size()) {
        SendError(s, "File name too long", s.seq + 1);
        Finish(s, Outcome::Failed, "the file name is too long for the receiver's packets");
        return;
      }
      Transmit(s, 1, 'F', std::move(name), now);
      return;
    }
    case Phase::FileHeader:
      if (s.link.attributes) {
        s.phase = Phase::Attributes;
        // Binary (8-bit), then the length in bytes, as far as the packet holds them.
        const std::string length = std::to_string(s.contents.size());
        std::string attributes;
        for (const std::string& a :
             {std::string{'"', ToChar(2)} + "B8", std::string{'1', ToChar(static_cast<int>(length.size()))} + length})
          if (attributes.size() + a.size() <= Room(s.link)) attributes += a;
        Transmit(s, s.seq + 1, 'A', std::move(attributes), now);
      } else {
        SendData(s, now);
      }
      return;
    case Phase::Attributes:
      if (!data.empty() && data[0] == 'N') AbandonFile(s, Outcome::Refused, "the receiver refused the file", now);
      else SendData(s, now);
      return;
    case Phase::Data:
      if (!data.empty() && (data[0] == 'X' || data[0] == 'Z')) {
        AbandonFile(s, Outcome::Cancelled, "the receiver cancelled the transfer", now);
        return;
      }
      s.offset += s.taking;
      s.taking = 0;
      SendData(s, now);
      return;
    case Phase::EndOfFile:
      s.phase = Phase::Break;
      Transmit(s, s.seq + 1, 'B', "", now);
      return;
    case Phase::Break: Finish(s, s.afterBreak, s.breakMessage); return;
    case Phase::Idle:
    case Phase::Done: return;
  }
}

void Resend(Sender& s, int64_t now) {
  if (s.tries < s.options.retries) {
    ++s.tries;
    s.output += s.packet;
    s.deadline = now + s.options.timeoutMs;
    return;
  }
  if (s.phase == Phase::Break) {  // the end of file was acknowledged: the file is there
    Finish(s, s.afterBreak, s.breakMessage);
    return;
  }
  if (!s.heard) {
    Finish(s, Outcome::NoAnswer, "no answer from the receiver");
    return;
  }
  SendError(s, "Too many retries", s.seq);
  Finish(s, Outcome::Failed, "the receiver stopped acknowledging (" + std::to_string(s.options.retries) + " retries)");
}

void OnPacket(Sender& s, const Packet& p, int64_t now) {
  s.heard = true;
  if (p.type == 'E') {
    if (s.phase == Phase::Break) {
      Finish(s, s.afterBreak, s.breakMessage);
      return;
    }
    std::string text = DecodeData(p.data, s.link.theirs);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); }, ' ');
    Finish(s, Outcome::Refused, "the receiver refused the transfer: " + text);
    return;
  }
  if ((p.type == 'Y' && p.seq == s.seq) || (p.type == 'N' && p.seq == ((s.seq + 1) & 63))) {
    Advance(s, p.type == 'Y' ? std::string_view(p.data) : std::string_view(), now);
  } else if (p.type == 'N' && p.seq == s.seq) {
    Resend(s, now);
  }
  // Anything else (an old ACK, a packet of another kind) is passed over.
}

}  // namespace

std::string SendInitData(const SenderOptions& options) {
  const int seconds = static_cast<int>(std::clamp<int64_t>(options.timeoutMs / 1000, 1, MaxPacket));
  std::string d;
  d += ToChar(MaxPacket);  // MAXL: what we take
  d += ToChar(seconds);    // TIME: the receiver's timeout
  d += ToChar(0);          // NPAD, PADC: no padding
  d += Ctl(0);
  d += ToChar('\r');  // EOL
  d += OurQctl;       // QCTL
  d += 'Y';           // QBIN: 8th-bit prefixing if the receiver asks for it
  d += '3';           // CHKT
  d += OurRept;       // REPT
  d += ToChar(CapasAttributes);
  return d;
}

Link Negotiate(std::string_view their) {
  Link l;
  auto field = [&](std::size_t i) { return i < their.size() ? their[i] : '\0'; };
  auto number = [&](std::size_t i) { return i < their.size() ? UnChar(their[i]) : -1; };
  if (const int maxl = number(0); maxl > 0) l.maxLength = std::clamp(maxl, MinPacket, MaxPacket);
  // Padding and the end of line must be control characters, and never the mark.
  const char pad = their.size() > 3 ? Ctl(their[3]) : '\0';
  if (const int npad = number(2);
      npad > 0 && npad <= MaxPacket && IsControl(static_cast<unsigned char>(pad)) && pad != Mark) {
    l.padCount = npad;
    l.padChar = pad;
  }
  if (const int eol = number(4); eol > 1 && eol < 32) l.eol = static_cast<char>(eol);
  if (IsPrefixChar(field(5))) l.theirs.qctl = field(5);
  if (const char qbin = field(6); IsPrefixChar(qbin) && qbin != OurQctl && qbin != l.theirs.qctl)
    l.ours.qbin = l.theirs.qbin = qbin;
  if (field(7) == '3') l.checkType = 3;
  if (field(8) == OurRept && l.ours.qbin != OurRept && l.theirs.qctl != OurRept) l.ours.rept = l.theirs.rept = OurRept;
  if (const int capas = number(9); capas > 0) l.attributes = (capas & CapasAttributes) != 0;
  return l;
}

void StartSend(Sender& s, std::string name, std::string contents, int64_t nowMs) {
  const SenderOptions options = s.options;
  s = Sender();
  s.options = options;
  s.name = std::move(name);
  s.contents = std::move(contents);
  std::string encoded;
  Link best;
  best.maxLength = MaxPacket;
  if (s.name.empty() || EncodeData(s.name, 0, Room(best), best.ours, encoded) < s.name.size()) {
    Finish(s, Outcome::Failed, s.name.empty() ? "no file name" : "the file name is too long for a Kermit packet");
    return;
  }
  s.phase = Phase::SendInit;
  Transmit(s, 0, 'S', SendInitData(s.options), nowMs);
}

void SenderReceive(Sender& s, std::string_view bytes, int64_t nowMs) {
  for (const char byte : bytes) {
    if (s.outcome != Outcome::Running || s.phase == Phase::Idle) return;
    Packet p;
    switch (ReadPacketByte(s.reader, byte, CheckOfPhase(s), p)) {
      case ReadResult::Got: OnPacket(s, p, nowMs); break;
      case ReadResult::Damaged: Resend(s, nowMs); break;
      case ReadResult::Nothing: break;
    }
  }
}

void SenderTick(Sender& s, int64_t nowMs) {
  if (s.outcome == Outcome::Running && s.phase != Phase::Idle && nowMs >= s.deadline) Resend(s, nowMs);
}

void CancelSend(Sender& s) {
  if (s.outcome != Outcome::Running) return;
  if (s.phase != Phase::Idle) SendError(s, "Cancelled", s.seq);
  Finish(s, Outcome::Cancelled, "cancelled");
}

int64_t SenderDeadline(const Sender& s) { return s.deadline; }

std::string TakeOutput(Sender& s) { return std::exchange(s.output, {}); }

}  // namespace plotix::kermit
