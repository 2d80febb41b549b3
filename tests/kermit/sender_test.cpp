// The Kermit sender without a line: its checks, packets, prefixing and
// negotiation, and whole sends to a receiver played in the test, with the
// faults a line has (silence, lost and damaged packets, NAKs, refusals).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kermit/packet.h"
#include "kermit/sender.h"

namespace plotix::kermit {
namespace {

using namespace std::string_literals;

// C-Kermit 9's answer to our Send-Init, as it came over the line.
const std::string CKermitInit = "~/ @-#Y3~^>J)0___C\"U1@";
// A calculator's: MAXL 94, TIME 5, no padding, CR, '#', no 8th-bit
// prefixing, type-1 checks, no repeat counts, no capabilities.
const std::string BasicInit = "~% @-#N1 ";

TEST(KermitPacket, BlockChecksMatchThoseOfCKermitsPackets) {
  EXPECT_EQ(Crc16("123456789"), 0x2189);
  struct Case {
    std::string body, check;
    int type;
  };
  const Case cases[] = {
      {"9 Y" + CKermitInit, "B", 1},  // C-Kermit's ACK of a Send-Init
      {"%\"Y", ".5!", 3},             // and of an attribute packet
      {"# Y", ">", 1},
      {"%$Z", "(,*", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(BlockCheck(c.body, c.type), c.check) << c.body;
  EXPECT_EQ(EncodePacket({4, 'Z', ""}, 3), "\x01%$Z(,*\r");
  EXPECT_EQ(EncodePacket({0, 'Y', ""}, 1, 2, 'x', '\n'), "xx\x01# Y>\n");
}

TEST(KermitPacket, EncodingPrefixesEveryControlAndPrefixCharacter) {
  const Prefixing basic{'#', 0, 0}, repeat{'#', 0, '~'}, eighth{'#', '&', 0};
  struct Case {
    std::string in;
    Prefixing pre;
    std::string out;
  };
  const Case cases[] = {
      {"\x01\r\n\x1f", basic, "#A#M#J#_"},
      {"\x7f\x81\xff\x9f", basic, "#?#\xc1#\xbf#\xdf"},  // C1 controls and DEL too
      {"#~&", basic, "##~&"},
      {"#~&\xa3\xfe", repeat, "###~&#\xa3#\xfe"},  // a prefix with its 8th bit set too
      {"aaaab", repeat, "~$ab"},
      {"aaab", repeat, "aaab"},  // too short to gain from a repeat
      {"\x01\x01\x01\x01", repeat, "~$#A"},
      {"\xe9&\x81#", eighth, "&i#&&#A##"},
      {"plain text 123", repeat, "plain text 123"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(EncodeData(c.in, 0, 200, c.pre, out), c.in.size());
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(DecodeData(out, c.pre), c.in);
  }
}

TEST(KermitPacket, DataCutIntoAnyRoomDecodesToEveryByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  all += std::string(200, '\0') + std::string(95, '~') + "##";
  for (const Prefixing& pre : {Prefixing{'#', 0, 0}, Prefixing{'#', 0, '~'}, Prefixing{'#', '&', '~'}})
    for (std::size_t room : {5u, 7u, 89u}) {
      std::string decoded;
      for (std::size_t pos = 0; pos < all.size();) {
        std::string field;
        const std::size_t took = EncodeData(all, pos, room, pre, field);
        ASSERT_GT(took, 0u);
        ASSERT_LE(field.size(), room);
        for (const char c : field) ASSERT_FALSE(IsControl(static_cast<unsigned char>(c))) << room;
        decoded += DecodeData(field, pre);
        pos += took;
      }
      EXPECT_EQ(decoded, all) << room << " " << pre.rept << pre.qbin;
    }
}

TEST(KermitPacket, ReaderTakesGoodPacketsAndFlagsDamagedOnes) {
  struct Case {
    std::string line;
    int checkType;
    std::vector<ReadResult> results;  // one per Got or Damaged
  };
  const std::string ack = "\x01%\"Y.5!\r";
  const Case cases[] = {
      {ack, 3, {ReadResult::Got}},
      {"noise" + ack + ack, 3, {ReadResult::Got, ReadResult::Got}},
      {"\x01%\"Y.5\"\r", 3, {ReadResult::Damaged}},                      // wrong check
      {"\x01%\"Y.\r" + ack, 3, {ReadResult::Damaged, ReadResult::Got}},  // cut short by its end of line
      {"\x01%\"Y" + ack, 3, {ReadResult::Got}},                          // a mark restarts the packet
      {"\x01\"\"Y.5!\r", 3, {ReadResult::Damaged}},                      // LEN too small for the check
      {"\x01 \"Y", 1, {ReadResult::Damaged}},                            // an extended packet: never agreed
      {"\x01\x7f", 1, {ReadResult::Damaged}},
      {"\x01# Y>\r", 1, {ReadResult::Got}},
      {"\x01# Y>\r", 3, {ReadResult::Damaged}},  // too short for a type-3 check
  };
  for (const Case& c : cases) {
    PacketReader r;
    std::vector<ReadResult> got;
    Packet p;
    for (const char b : c.line)
      if (ReadResult res = ReadPacketByte(r, b, c.checkType, p); res != ReadResult::Nothing) got.push_back(res);
    EXPECT_EQ(got, c.results) << c.line;
  }
  PacketReader r;
  Packet p;
  for (const char b : "\x01-!Dab##c&i+,-"s) ReadPacketByte(r, b, 3, p);
  for (const char b : EncodePacket({33, 'D', "ab##c&i"}, 3)) ReadPacketByte(r, b, 3, p);
  EXPECT_EQ(p.seq, 33);
  EXPECT_EQ(p.type, 'D');
  EXPECT_EQ(p.data, "ab##c&i");
}

TEST(KermitSender, NegotiatesWhatBothSidesOffer) {
  EXPECT_EQ(SendInitData({}), "~% @-#Y3~(");
  struct Case {
    std::string their;
    int maxLength, checkType;
    char qbin, rept;
    bool attributes;
    char eol;
    int pad;
  };
  const Case cases[] = {
      {CKermitInit, 94, 3, 0, '~', true, '\r', 0},
      {BasicInit, 94, 1, 0, 0, false, '\r', 0},
      {"", 80, 1, 0, 0, false, '\r', 0},  // an empty ACK: the protocol's defaults
      {"5", 21, 1, 0, 0, false, '\r', 0},
      {"#", MinPacket, 1, 0, 0, false, '\r', 0},
      {"~/\"@*#&3!(", 94, 3, '&', 0, true, '\n', 2},
      {"~/ @-#Y2~ ", 94, 1, 0, '~', false, '\r', 0},  // type 2 is not ours: type 1
      {"~/ @-##3~(", 94, 3, 0, '~', true, '\r', 0},   // '#' cannot be the 8th-bit prefix too
      {"~/ @-#~3~(", 94, 3, '~', 0, true, '\r', 0},   // '~' as 8th-bit prefix leaves no repeats
  };
  for (const Case& c : cases) {
    const Link l = Negotiate(c.their);
    EXPECT_EQ(l.maxLength, c.maxLength) << c.their;
    EXPECT_EQ(l.checkType, c.checkType) << c.their;
    EXPECT_EQ(l.ours.qbin, c.qbin) << c.their;
    EXPECT_EQ(l.ours.rept, c.rept) << c.their;
    EXPECT_EQ(l.attributes, c.attributes) << c.their;
    EXPECT_EQ(l.eol, c.eol) << c.their;
    EXPECT_EQ(l.padCount, c.pad) << c.their;
  }
}

// A receiver in the test: it reads our packets as the protocol says (a
// Send-Init always with block check 1) and answers, with the faults it is
// told to have.
struct Peer {
  std::string init = CKermitInit;
  int dropEvery = 0;    // lose every n-th packet that comes
  int damageEvery = 0;  // damage every n-th answer
  bool silent = false;
  bool nakAll = false;
  char errorOn = 0;  // answer this packet type with an error packet
  bool refuseFile = false;
  bool cancelData = false;

  PacketReader reader, initReader;
  int checkType = 1;
  Prefixing pre;
  int expected = 0;
  int came = 0, answered = 0;
  std::string name, data, types, lastAnswer;
  bool ended = false, discarded = false, broke = false;

  std::string Feed(std::string_view bytes) {
    std::string out;
    auto send = [&](std::string a) {
      if (damageEvery && ++answered % damageEvery == 0) a[3] ^= 1;
      out += a;
    };
    for (const char b : bytes) {
      Packet p, initPacket;
      ReadResult res = ReadPacketByte(reader, b, checkType, p);
      if (ReadPacketByte(initReader, b, 1, initPacket) == ReadResult::Got && initPacket.type == 'S') {
        res = ReadResult::Got;
        p = initPacket;
      }
      if (res == ReadResult::Nothing || silent) continue;
      if (dropEvery && ++came % dropEvery == 0) continue;
      if (res == ReadResult::Damaged || nakAll) {
        send(EncodePacket({expected, 'N', ""}, checkType));
        continue;
      }
      types += p.type;
      if (p.type == 'E') {
        silent = true;
        continue;
      }
      if (p.seq == ((expected + 63) & 63) && !lastAnswer.empty()) {  // our answer was lost
        send(lastAnswer);
        continue;
      }
      if (p.seq != expected) continue;
      if (p.type == errorOn) {
        send(EncodePacket({p.seq, 'E', "No room for the file"}, checkType));
        silent = true;
        continue;
      }
      std::string reply;
      if (p.type == 'S') {
        lastAnswer = EncodePacket({p.seq, 'Y', init}, 1);
        send(lastAnswer);
        checkType = Negotiate(init).checkType;
        pre = Negotiate(init).ours;
        expected = 1;
        continue;
      }
      if (p.type == 'F') name = DecodeData(p.data, pre);
      if (p.type == 'A' && refuseFile) reply = "N1";
      if (p.type == 'D') {
        data += DecodeData(p.data, pre);
        if (cancelData) reply = "X";
      }
      if (p.type == 'Z') {
        ended = true;
        discarded = p.data == "D";
      }
      if (p.type == 'B') broke = true;
      lastAnswer = EncodePacket({p.seq, 'Y', reply}, checkType);
      send(lastAnswer);
      expected = (p.seq + 1) & 63;
    }
    return out;
  }
};

// A peer with some faults.
using PeerSetup = void (*)(Peer&);
Peer Make(PeerSetup setup) {
  Peer p;
  if (setup) setup(p);
  return p;
}

struct SendRun {
  Sender s;
  std::vector<int64_t> sendTimes;  // of every write
  int64_t endMs = 0;
  int longest = 0;  // LEN of the longest packet we sent
};

// Sends `contents` to the peer until the sender ends, letting time pass
// whenever nothing comes back.
SendRun Send(Peer& peer, const std::string& contents, const std::string& name = "~x #1.48") {
  SendRun run;
  int64_t now = 1000;
  StartSend(run.s, name, contents, now);
  for (int steps = 0; run.s.outcome == Outcome::Running && steps < 100000; ++steps) {
    const std::string out = TakeOutput(run.s);
    if (!out.empty()) run.sendTimes.push_back(now);
    for (std::size_t i = out.find(Mark); i != std::string::npos; i = out.find(Mark, i + 1))
      run.longest = std::max(run.longest, UnChar(out[i + 1]));
    const std::string answer = peer.Feed(out);
    if (answer.empty()) {
      now = SenderDeadline(run.s);
      SenderTick(run.s, now);
    } else {
      SenderReceive(run.s, answer, now);
    }
  }
  peer.Feed(TakeOutput(run.s));
  run.endMs = now - 1000;
  return run;
}

std::string AllBytes(int copies) {
  std::string s;
  for (int c = 0; c < copies; ++c)
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s + std::string(300, '\x7f');
}

TEST(KermitSender, SendsEveryByteUnderEachLinkAndEachFault) {
  const std::pair<const char*, PeerSetup> cases[] = {
      {"C-Kermit", nullptr},
      {"calculator", [](Peer& p) { p.init = BasicInit; }},
      {"8th-bit prefix", [](Peer& p) { p.init = "~/ @-#&3~("; }},
      {"short packets", [](Peer& p) { p.init = "5/ @-#Y3~("; }},
      {"lost packets", [](Peer& p) { p.dropEvery = 3; }},
      {"damaged answers", [](Peer& p) { p.damageEvery = 4; }},
      {"calculator, damaged answers", [](Peer& p) { p.init = BasicInit, p.damageEvery = 2; }},
  };
  for (const std::string& contents : {""s, "x"s, AllBytes(12)})
    for (const auto& [what, setup] : cases) {
      Peer peer = Make(setup);
      const SendRun run = Send(peer, contents);
      EXPECT_EQ(run.s.outcome, Outcome::Complete) << what << ": " << run.s.message;
      EXPECT_EQ(peer.name, "~x #1.48") << what;  // prefixes in names too
      EXPECT_EQ(peer.data, contents) << what << " " << contents.size();
      EXPECT_TRUE(peer.ended && !peer.discarded && peer.broke) << what;
      EXPECT_LE(run.longest, Negotiate(peer.init).maxLength) << what;
      EXPECT_EQ(peer.types.find('A') != std::string::npos, Negotiate(peer.init).attributes) << what;
    }
}

TEST(KermitSender, GivesUpAfterTheRetriesAtTheTimeout) {
  Peer silent = Make([](Peer& p) { p.silent = true; });
  SendRun run = Send(silent, "x");
  EXPECT_EQ(run.s.outcome, Outcome::NoAnswer);
  EXPECT_EQ(run.s.message, "no answer from the receiver");
  EXPECT_EQ(run.sendTimes, (std::vector<int64_t>{1000, 6000, 11000, 16000}));  // 3 retries, 5 s apart
  EXPECT_EQ(run.endMs, 20000);

  Peer nak = Make([](Peer& p) { p.nakAll = true; });
  run = Send(nak, "x");
  EXPECT_EQ(run.s.outcome, Outcome::Failed);                                 // heard, but never acknowledged
  EXPECT_EQ(run.sendTimes, (std::vector<int64_t>{1000, 1000, 1000, 1000}));  // a NAK is answered at once
  EXPECT_EQ(run.s.message, "the receiver stopped acknowledging (3 retries)");

  Peer mute;  // answers the Send-Init, then nothing more comes
  run.s = Sender();
  StartSend(run.s, "a", "abc", 0);
  SenderReceive(run.s, mute.Feed(TakeOutput(run.s)), 0);
  int64_t now = 0;
  while (run.s.outcome == Outcome::Running) SenderTick(run.s, now += 1000);
  EXPECT_EQ(run.s.outcome, Outcome::Failed);
  EXPECT_EQ(now, 20000);
}

TEST(KermitSender, EndsAsTheReceiverSays) {
  struct Case {
    PeerSetup setup;
    Outcome outcome;
    std::string message;
    bool discarded;
  };
  const Case cases[] = {
      {[](Peer& p) { p.errorOn = 'F'; }, Outcome::Refused, "the receiver refused the transfer: No room for the file",
       false},
      {[](Peer& p) { p.errorOn = 'D'; }, Outcome::Refused, "the receiver refused the transfer: No room for the file",
       false},
      {[](Peer& p) { p.refuseFile = true; }, Outcome::Refused, "the receiver refused the file", true},
      {[](Peer& p) { p.cancelData = true; }, Outcome::Cancelled, "the receiver cancelled the transfer", true},
      {[](Peer& p) { p.errorOn = 'B'; }, Outcome::Complete, "", false},  // the end of file was acknowledged
  };
  for (const Case& c : cases) {
    Peer peer = Make(c.setup);
    const SendRun run = Send(peer, AllBytes(2));
    EXPECT_EQ(run.s.outcome, c.outcome) << c.message;
    EXPECT_EQ(run.s.message, c.message);
    EXPECT_EQ(peer.discarded, c.discarded) << c.message;
  }
}

TEST(KermitSender, TakesTheNakOfTheNextPacketAsAnAck) {
  Sender s;
  StartSend(s, "a", "", 0);
  TakeOutput(s);
  SenderReceive(s, EncodePacket({1, 'N', ""}, 1), 0);  // the Send-Init got through; defaults
  EXPECT_EQ(s.phase, Phase::FileHeader);
  EXPECT_EQ(TakeOutput(s), EncodePacket({1, 'F', "a"}, 1));
  SenderReceive(s, EncodePacket({0, 'Y', ""}, 1), 0);  // an old ACK changes nothing
  EXPECT_EQ(TakeOutput(s), "");
  SenderReceive(s, EncodePacket({1, 'N', ""}, 1), 0);  // a NAK of this one: sent again
  EXPECT_EQ(TakeOutput(s), EncodePacket({1, 'F', "a"}, 1));
  CancelSend(s);
  EXPECT_EQ(s.outcome, Outcome::Cancelled);
  EXPECT_EQ(TakeOutput(s), EncodePacket({1, 'E', "Cancelled"}, 1));
}

TEST(KermitSender, RefusesANameNoPacketHolds) {
  Sender s;
  std::string name;
  while (name.size() < 92) name += "0123456789";  // no repeats to shorten it
  StartSend(s, name, "x", 0);
  EXPECT_EQ(s.outcome, Outcome::Failed);
  EXPECT_EQ(TakeOutput(s), "");
  Peer small = Make([](Peer& p) { p.init = "5/ @-#Y3~("; });  // room for 16 characters
  const SendRun run = Send(small, "x", name.substr(0, 40));
  EXPECT_EQ(run.s.outcome, Outcome::Failed);
  EXPECT_EQ(small.types, "SE");
}

}  // namespace
}  // namespace plotix::kermit
