// Message framing, the receive splitter and the queues, without sockets: a scripted stream
// plays the peer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "records/records.h"
#include "net.h"
#include "network/chat.h"
#include "network/players.h"
#include "network/queues.h"
#include "network/sockets.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A framed message of the given total length and kind; payload bytes follow a pattern.
Bytes Frame(int length, int16_t kind, uint8_t seed = 1) {
    // The length counts the 4 bytes of the header and must be at least 4. Payload byte i is seed +
    // i modulo 256, so a shifted or lost byte shows up, and different seeds tell apart messages of
    // the same size.
    Bytes m(static_cast<size_t>(length), 0);
    NW_WriteInt16(m.data(), static_cast<int16_t>(length));
    NW_WriteInt16(m.data() + 2, kind);
    for (int i = 4; i < length; ++i) m[i] = static_cast<uint8_t>(seed + i);
    return m;
}

// The borders between the parts are gone in the result, as in a TCP stream. The splitter has to
// find them again from the length fields.
Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& b : parts) all.insert(all.end(), b.begin(), b.end());
    return all;
}

// The peer: hands out its chunks in order (never more than asked), then `end` (0 closed,
// -1 error). Keeps the size of every read asked for.
struct ScriptedStream {
    std::vector<Bytes> chunks;
    int end = 0;
    size_t chunk = 0, offset = 0;
    std::vector<int> asked = {};

    // One call gives bytes of one chunk only, so the end of a chunk acts like the end of what has
    // arrived so far. A read that asks for less leaves the rest for the next call.
    int operator()(uint8_t* buf, int len) {
        // Recorded before the end is checked, so the read that finds the stream finished counts as
        // well.
        asked.push_back(len);
        if (chunk >= chunks.size()) return end;
        const Bytes& c = chunks[chunk];
        // An empty chunk would make this 0, which the caller takes for a closed connection.
        // Scripts must therefore not contain one.
        const int n = std::min<int>(len, static_cast<int>(c.size() - offset));
        std::memcpy(buf, c.data() + offset, static_cast<size_t>(n));
        offset += static_cast<size_t>(n);
        if (offset == c.size()) {
            ++chunk;
            offset = 0;
        }
        return n;
    }
};

// The cuts are offsets in ascending order; n of them give n + 1 pieces. A cut at the very end
// would leave an empty last piece, which the script would play as a closed connection.
std::vector<Bytes> Cut(const Bytes& stream, const std::vector<size_t>& cuts) {
    std::vector<Bytes> out;
    size_t from = 0;
    for (size_t c : cuts) {
        out.emplace_back(stream.begin() + static_cast<long>(from), stream.begin() + static_cast<long>(c));
        from = c;
    }
    out.emplace_back(stream.begin() + static_cast<long>(from), stream.end());
    return out;
}

std::vector<Bytes> CutEvery(const Bytes& stream, size_t size) {
    std::vector<size_t> cuts;
    // The condition is strict, so no cut falls on the end of the stream: 10 bytes cut every 5 give
    // two pieces and not a third, empty one.
    for (size_t c = size; c < stream.size(); c += size) cuts.push_back(c);
    return Cut(stream, cuts);
}

// Takes every message off the participant's receive queue.
std::vector<Bytes> Drain(NW_Player* p) {
    // Head shows the first message without removing it and Release takes it off, so the loop ends
    // when the queue is empty. On the way it checks what each queued message must satisfy.
    std::vector<Bytes> out;
    while (NW_DataQueue* n = NW_DataQueueRecv_Head(p)) {
        EXPECT_EQ(n->f_Filled, 1);
        // Length and kind are kept beside the message as well; both must agree with the header
        // bytes inside it.
        EXPECT_EQ(n->MsgLength, NW_ReadInt16(n->Msg));
        EXPECT_EQ(n->MsgKind, NW_ReadInt16(n->Msg + 2));
        for (int i = n->MsgLength; i < NW_MSG_MAX; ++i)
            EXPECT_EQ(n->Msg[i], 0) << "zero-filled behind the length";
        out.emplace_back(n->Msg, n->Msg + n->MsgLength);
        NW_DataQueueRecv_Release(p);
    }
    return out;
}

struct Connected {
    NW_Player p;
    // f_Connect marks the connection as up. Reading ends with Stopped once it falls to 0, as the
    // logout test shows.
    Connected() {
        NW_PlayerInitialize(&p);
        p.f_Connect = 1;
    }
    // Drops the time-out argument, since a script never waits. The stream is taken by reference,
    // so the test can look at the recorded read sizes afterwards.
    NW_RecvEnd Run(ScriptedStream& s, int* bad = nullptr) {
        return NW_RecvStream(
            &p, [&s](uint8_t* b, int n, int) { return s(b, n); }, bad);
    }
};

// Messages of every size the protocol uses, the largest included.
const std::vector<Bytes> kMessages = {
    Frame(21, MsgKind_Login),      Frame(100, MsgKind_ChatMessage, 7), Frame(256, 30000, 3), Frame(4, 102),
    Frame(33, MsgKind_KeyData, 9), Frame(248, MsgKind_KeyData, 5),     Frame(5, 20)};

// The seven messages make a stream of 667 bytes. However it is cut, the queue must hold the same
// seven in the same order, and the end of the script must be reported as Closed.
TEST(NetFraming, EveryWayOfCuttingTheStreamYieldsTheSameMessages) {
    const Bytes stream = Concat(kMessages);
    struct Case {
        const char* what;
        std::vector<Bytes> chunks;
    };
    std::vector<Case> cases = {
        {"one piece", {stream}},         {"byte by byte", CutEvery(stream, 1)},
        {"pairs", CutEvery(stream, 2)},  {"threes", CutEvery(stream, 3)},
        {"sevens", CutEvery(stream, 7)}, {"200s", CutEvery(stream, 200)},
        {"255s", CutEvery(stream, 255)}, {"300s", CutEvery(stream, 300)},
    };
    // A cut one byte into every header, and one right behind every header.
    std::vector<size_t> inHeader, behindHeader;
    // at is where the current message starts. The first cuts come out as 1, 22 and 122 for the
    // header byte alone, and as 4, 25 and 125 for the whole header.
    size_t at = 0;
    for (const Bytes& m : kMessages) {
        inHeader.push_back(at + 1);
        behindHeader.push_back(at + 4);
        at += m.size();
    }
    cases.push_back({"one header byte alone", Cut(stream, inHeader)});
    cases.push_back({"header alone", Cut(stream, behindHeader)});
    for (const Case& c : cases) {
        Connected k;
        // Pieces of 300 bytes are longer than one read of 255, so there the limit of the read cuts
        // the stream too.
        ScriptedStream s{c.chunks};
        EXPECT_EQ(k.Run(s), NW_RecvEnd::Closed) << c.what;
        EXPECT_EQ(Drain(&k.p), kMessages) << c.what;
    }
}

TEST(NetFraming, AHalfMessageIsCompletedBeforeTheNextRead) {
    // Three and a half messages in the first read: the fourth is completed by reading exactly
    // its missing bytes, then reading goes on as before.
    const std::vector<Bytes> m = {Frame(60, 1000), Frame(60, 1000, 2), Frame(60, 1000, 3),
                                  Frame(100, 1000, 4), Frame(21, 0)};
    // Three messages of 60 bytes, one of 100 and one of 21 make 301 bytes. The first chunk has
    // 230, so 50 bytes of the fourth message have come and 50 are missing.
    const Bytes stream = Concat(m);
    Connected k;
    ScriptedStream s{
        {Bytes(stream.begin(), stream.begin() + 230), Bytes(stream.begin() + 230, stream.end())}};
    EXPECT_EQ(k.Run(s), NW_RecvEnd::Closed);
    EXPECT_EQ(Drain(&k.p), m);
    // The second chunk holds 71 bytes but only 50 are asked for. The last 21 come with the third
    // read, which is again of full size.
    ASSERT_GE(s.asked.size(), 3u);
    EXPECT_EQ(s.asked[0], 255);
    EXPECT_EQ(s.asked[1], 280 - 230) << "only the missing bytes of the fourth message";
    EXPECT_EQ(s.asked[2], 255);
}

TEST(NetFraming, ALengthOutsideTheFrameLimitsEndsTheConnection) {
    // Messages before the bad header are kept; nothing after it is read.
    struct Case {
        int length;
        bool straddles;  // the bad header is cut by a read (its second byte comes later)
    };
    // Lengths below the 4 bytes of the header and above the 256 of the largest frame. 0x8000 and
    // 0xFFFF would be negative as signed 16-bit values and must not pass a test against the upper
    // limit only.
    const Case cases[] = {{0, false},   {1, false},      {2, false},      {3, false},
                          {257, false}, {0x7FFF, false}, {0x8000, false}, {0xFFFF, false},
                          {0, true},    {300, true},     {0xFFFF, true}};
    for (const Case& c : cases) {
        // The first read asks for 255 bytes. Behind a good message of 254, just one byte of the
        // bad length fits in it, so the splitter must hold that byte until the next read brings
        // the other.
        const Bytes good = Frame(c.straddles ? 254 : 21, MsgKind_Login);
        // The length is stored low byte first: 300 is 0x012C and becomes 2C 01.
        Bytes bad = {static_cast<uint8_t>(c.length & 0xFF), static_cast<uint8_t>(c.length >> 8), 0, 0};
        // Filler behind the bad header, followed in the stream by a valid login. Neither may reach
        // the queue, because after a wrong length the start of the next message is unknown.
        bad.resize(40, 0xAB);
        const Bytes stream = Concat({good, bad, Frame(21, MsgKind_Login)});
        Connected k;
        ScriptedStream s{{stream}};
        // Starts at a value no case uses, so the check below shows that it was set. The length is
        // reported unsigned: 0xFFFF comes back as 65535.
        int badLength = -1;
        EXPECT_EQ(k.Run(s, &badLength), NW_RecvEnd::BadFrame) << c.length;
        EXPECT_EQ(badLength, c.length);
        EXPECT_EQ(Drain(&k.p), std::vector<Bytes>{good}) << c.length;
    }
}

// The message before the cut is delivered, the part after it never reaches the queue, and the way
// the stream ended decides the result.
TEST(NetFraming, ATruncatedMessageIsDroppedWhenThePeerGoes) {
    const Bytes whole = Frame(21, MsgKind_Login);
    const Bytes cut = Frame(100, MsgKind_ChatMessage);
    struct Case {
        const char* what;
        Bytes stream;
        int end;
        NW_RecvEnd expected;
    };
    const Case cases[] = {
        {"closed inside the payload", Concat({whole, Bytes(cut.begin(), cut.begin() + 50)}), 0,
         NW_RecvEnd::Closed},
        {"closed after one header byte", Concat({whole, Bytes(cut.begin(), cut.begin() + 1)}), 0,
         NW_RecvEnd::Closed},
        {"error inside the payload", Concat({whole, Bytes(cut.begin(), cut.begin() + 50)}), -1,
         NW_RecvEnd::Error},
        {"nothing at all", {}, 0, NW_RecvEnd::Closed},
    };
    for (const Case& c : cases) {
        Connected k;
        // An empty stream becomes a script without chunks. One empty chunk would return 0 by
        // itself, and the end given in the case would not be played.
        ScriptedStream s{c.stream.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{c.stream}, c.end};
        EXPECT_EQ(k.Run(s), c.expected) << c.what;
        const std::vector<Bytes> got = Drain(&k.p);
        EXPECT_EQ(got.size(), c.stream.empty() ? 0u : 1u) << c.what;
    }
}

TEST(NetFraming, ALogoutEndsReadingAfterTheReadItCameIn) {
    const Bytes logout = Frame(21, MsgKind_Logout), chat = Frame(100, MsgKind_ChatMessage);
    Connected k;
    // Logout and chat make 121 bytes and arrive in one read, so both are queued. The login is a
    // chunk of its own and must stay unread.
    ScriptedStream s{{Concat({logout, chat}), Frame(21, MsgKind_Login)}};
    // Stopped, not Closed: the logout ended the reading, while the peer had more to send.
    EXPECT_EQ(k.Run(s), NW_RecvEnd::Stopped);
    EXPECT_EQ(k.p.f_Connect, 0);
    EXPECT_EQ(s.asked.size(), 1u) << "no read after the logout's";
    EXPECT_EQ(Drain(&k.p), (std::vector<Bytes>{logout, chat}));
}

TEST(NetFraming, AMessageBegunMustComeWholeWithinTheStallTimeOut) {
    // Between messages the stream may be quiet for ever; inside one (the header cut, or the
    // body) every read waits at most what is left of the time-out, and then the stream ends.
    const Bytes whole = Frame(21, MsgKind_Login), chat = Frame(100, MsgKind_ChatMessage);
    // Cut after one byte, when the length is not yet known; after two, when the length is known
    // but the header is not complete; and at 50, inside the text.
    for (size_t cut : {size_t{1}, size_t{2}, size_t{50}}) {
        Connected k;
        k.p.StallTimeoutMs = 40;
        ScriptedStream s{{Concat({whole, Bytes(chat.begin(), chat.begin() + static_cast<long>(cut))})}};
        std::vector<int> waits;
        // Calls the receive loop directly, because Run would hide the time-out passed to each
        // read.
        const NW_RecvEnd end = NW_RecvStream(&k.p, [&](uint8_t* b, int n, int timeoutMs) {
            waits.push_back(timeoutMs);
            // With the script used up and a limit set, this acts like a silent peer: it lets the
            // time pass and reports a time-out. With no limit it would fall through and the end
            // would look like a closed connection.
            if (timeoutMs >= 0 && s.chunk >= s.chunks.size()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
                return net::kTimedOut;
            }
            return s(b, n);
        });
        EXPECT_EQ(end, NW_RecvEnd::Stalled) << cut;
        ASSERT_GE(waits.size(), 2u);
        EXPECT_EQ(waits[0], -1) << "the first read of a message waits without end";
        // The first read already brought the beginning of the chat message, so each read after it
        // is limited. 40 is the upper bound because the time already spent on this message is
        // deducted.
        for (size_t i = 1; i < waits.size(); ++i) {
            EXPECT_GE(waits[i], 0) << cut;
            EXPECT_LE(waits[i], 40) << cut;
        }
        EXPECT_EQ(Drain(&k.p), std::vector<Bytes>{whole}) << "the whole message before it was taken";
    }
}

TEST(NetFraming, APeerThatFloodsTheQueueIsCut) {
    Bytes stream;
    // The loop runs one step past the limit, so the stream holds NW_RECV_QUEUE_MAX + 1 of the
    // smallest messages, header only.
    for (int i = 0; i <= NW_RECV_QUEUE_MAX; ++i) {
        const Bytes m = Frame(4, 102);
        stream.insert(stream.end(), m.begin(), m.end());
    }
    Connected k;
    ScriptedStream s{{stream}};
    EXPECT_EQ(k.Run(s), NW_RecvEnd::Flooded);
    // The message that would exceed the limit is not queued; those before it stay for the
    // dispatcher.
    EXPECT_EQ(NW_DataQueueRecv_Count(&k.p), NW_RECV_QUEUE_MAX);
    while (NW_DataQueueRecv_Head(&k.p)) NW_DataQueueRecv_Release(&k.p);
}

TEST(NetFraming, RecvLengthReadsUpToTheTotalAndReportsWhatItHeld) {
    // The first three bytes count as already received, and reading has to go on behind them.
    uint8_t buf[64] = {1, 2, 3};
    ScriptedStream s{{{4, 5}, {6, 7, 8}}};
    NW_ReadFn read = [&s](uint8_t* b, int n) { return s(b, n); };
    // Carries the wanted total in and the number of bytes held out. Here 3 held bytes and chunks
    // of 2 and 3 make 8, so both reads are needed.
    int total = 8;
    const int held = 3;
    EXPECT_EQ(NW_RecvLength(read, buf, &total, &held), 8);
    EXPECT_EQ(total, 8);
    EXPECT_EQ(held, 3);
    EXPECT_EQ(buf[7], 8);
    // The script is used up now, so the wanted 20 cannot be reached. The result tells closed from
    // error, 0 or -1, and total must fall back to the 8 bytes held in both cases.
    total = 20;
    const int have = 8;
    EXPECT_EQ(NW_RecvLength(read, buf, &total, &have), 0) << "the peer closed";
    EXPECT_EQ(total, 8);
    s.end = -1;
    total = 20;
    EXPECT_EQ(NW_RecvLength(read, buf, &total, &have), -1);
    EXPECT_EQ(total, 8);
}

TEST(NetQueues, ReceivedMessagesAreCheckedAndKeyFramesCarryTheirFrameNumber) {
    NW_Player p;
    NW_PlayerInitialize(&p);
    p.f_Connect = 1;
    // A zero or oversized length field gives no node.
    for (int length : {0, 2, 300, 0xFFFF}) {
        // The lengths are below the header size or above the largest frame; 0xFFFF is -1 when read
        // as a signed value.
        uint8_t m[NW_MSG_MAX] = {};
        NW_WriteInt16(m, static_cast<int16_t>(length));
        EXPECT_EQ(NW_DataQueueRecv_Create(&p, m), 0) << length;
    }
    EXPECT_EQ(NW_DataQueueRecv_Head(&p), nullptr);

    Bytes key = Frame(33, MsgKind_KeyData);
    // The frame number is the 32-bit value at offset 4, and its four different bytes would show a
    // wrong byte order. The record fills 8 to 31, and one byte follows at 32.
    NW_WriteUInt32(key.data() + 4, 0x01020304u);
    for (int i = 0; i < 24; ++i) key[8 + i] = static_cast<uint8_t>(0x40 + i);
    key[32] = 0;
    EXPECT_EQ(NW_DataQueueRecv_Create(&p, key.data()), 33);
    NW_DataQueue* n = NW_DataQueueRecv_Head(&p);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->FlameNo, 0x01020304u);
    // Works from the head of the receive queue, so it has to come before the release. The checks
    // after the release show that the key queue holds a copy of its own.
    NW_DataQueueKeyInfo_Create(&p);
    NW_DataQueueRecv_Release(&p);
    ASSERT_NE(p.pKeyQueueHead, nullptr);
    EXPECT_EQ(p.pKeyQueueHead->FlameNo, 0x01020304u);
    // Only the 24 bytes of the record are kept, without the header and the frame number, which is
    // stored beside them.
    EXPECT_EQ(std::memcmp(p.pKeyQueueHead->Msg, key.data() + 8, 24), 0);

    // A key record made on this machine goes behind it; the queue empties head first.
    KeyFlagOperateAll rec{};
    rec.PitchInput = 5.0f;
    // The frame number is passed in, as there is no message to read it from.
    NW_DataQueueKeyInfo_Append(&p, rec, 7);
    EXPECT_EQ(p.pKeyQueueTail->FlameNo, 7u);
    NW_DataQueueKeyInfo_Release(&p);
    // One record is left, so head and tail are the same node. Releasing it must clear both, or the
    // next append would link to a freed node.
    EXPECT_EQ(p.pKeyQueueHead, p.pKeyQueueTail);
    NW_DataQueueKeyInfo_Release(&p);
    EXPECT_EQ(p.pKeyQueueHead, nullptr);
    EXPECT_EQ(p.pKeyQueueTail, nullptr);
    NW_DataQueueKeyInfo_Release(&p);  // nothing left: no effect
}

TEST(NetQueues, SendAndCombinedQueuesKeepOrderAndRefuseBadLengths) {
    MainSystem* m = MainSystem_Create();
    NetWork_Tirvane* s = &m->NetWork_TirvaneST;
    // One length without a full header, one just short of it and one just above the largest frame.
    for (int length : {0, 3, 257}) {
        uint8_t msg[NW_MSG_MAX] = {};
        NW_WriteInt16(msg, static_cast<int16_t>(length));
        NW_DataQueueSend_Create(s, msg);
    }
    EXPECT_EQ(s->pSendQueueHead, nullptr);
    for (int i = 0; i < 3; ++i) {
        Bytes msg = Frame(30 + i, 1000);
        // The buffer is filled up to its full size with 0xEE. The byte right behind each queued
        // message must be 0, which shows that the copy ended at the length.
        msg.resize(NW_MSG_MAX, 0xEE);  // bytes behind the length are not taken
        NW_DataQueueSend_Create(s, msg.data());
    }
    int length = 30;
    for (const NW_DataQueue* n = s->pSendQueueHead; n; n = n->pNext, ++length) {
        EXPECT_EQ(n->MsgLength, length);
        EXPECT_EQ(n->Msg[length], 0);
    }
    NW_DataQueueSend_Release_All(s);
    EXPECT_EQ(s->pSendQueueHead, nullptr);
    EXPECT_EQ(s->pSendQueueTail, nullptr);

    const Bytes frame = Frame(8 + 24 * 2, MsgKind_KeyData);
    // Two ways into the same queue: the server passes its frame with kind, length 56 and frame
    // number 12 explicitly, while a client takes the message from the head of its receive queue.
    NW_DataQueueKeyInfoAll_Create_Server(s, frame.data(), MsgKind_KeyData, 56, 12);
    NW_Player p;
    NW_PlayerInitialize(&p);
    NW_DataQueueRecv_Create(&p, frame.data());
    NW_DataQueueKeyInfoAll_Create(s, &p);
    NW_DataQueueRecv_Release(&p);
    ASSERT_NE(s->KeyInfoAllQueue.pHead, nullptr);
    // 12 is the number that was passed in; the bytes at offset 4 of the message hold only the test
    // pattern.
    EXPECT_EQ(s->KeyInfoAllQueue.pHead->FlameNo, 12u);
    EXPECT_EQ(s->KeyInfoAllQueue.pTail->MsgLength, 56);
    EXPECT_EQ(std::memcmp(s->KeyInfoAllQueue.pTail->Msg, frame.data(), 56), 0);
    // Each call releases one node from the head, so two calls empty the queue and must leave the
    // tail cleared as well.
    NW_DataQueueKeyInfoAll_Release(s);
    NW_DataQueueKeyInfoAll_Release(s);
    EXPECT_EQ(s->KeyInfoAllQueue.pHead, nullptr);
    EXPECT_EQ(s->KeyInfoAllQueue.pTail, nullptr);
    MainSystem_Destroy(m);
}

TEST(NetQueues, ChatTextIsCutToNinetySixBytesOnACharacterBoundary) {
    // Cutting between these two bytes would leave a lead byte at the end, and the receiving side
    // refuses such a line.
    const std::string kanji = "\x83\x65";  // one double-byte CP932 character
    struct Case {
        const char* what;
        std::string text;
        size_t sent;
    };
    // The limit is 96 bytes. After 95 letters the character would take bytes 95 and 96 and does
    // not fit, so 95 bytes are sent. After 94 letters it ends exactly at the limit and stays.
    const Case cases[] = {
        {"short", "hello", 5},
        {"exactly 96", std::string(96, 'a'), 96},
        {"longer", std::string(120, 'b'), 96},
        {"a character across the end", std::string(95, 'c') + kanji + "dd", 95},
        {"characters up to the end", std::string(94, 'c') + kanji + "dd", 96},
    };
    for (const Case& c : cases) {
        MainSystem* m = MainSystem_Create();
        NetWork_Tirvane* s = &m->NetWork_TirvaneST;
        char buffer[256] = {};
        std::memcpy(buffer, c.text.data(), c.text.size());
        NW_SendChatMessage(s, buffer);
        ASSERT_NE(s->pSendQueueHead, nullptr) << c.what;
        const NW_DataQueue* n = s->pSendQueueHead;
        // The message has 100 bytes whatever the length of the text: the header and the full field
        // of 96.
        EXPECT_EQ(n->MsgLength, 100) << c.what;
        EXPECT_EQ(n->MsgKind, MsgKind_ChatMessage) << c.what;
        // strnlen, because a text of 96 bytes fills the field and leaves no terminator.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(n->Msg + 4),
                              strnlen(reinterpret_cast<const char*>(n->Msg + 4), 96)),
                  c.text.substr(0, c.sent))
            << c.what;
        MainSystem_Destroy(m);
    }
}

TEST(NetSockets, PortTextIsReadLikeTheLoginFieldMeansIt) {
    struct Case {
        const char* text;
        int port;
    };
    // The number at the start counts and what follows is ignored; text without a number gives 0. A
    // number outside 0 to 65535 gives -1, so 65536 does not wrap round to 0.
    const Case cases[] = {{"2005", 2005},   {"2005abc", 2005}, {"", 0},       {"x", 0},   {" 80", 80},
                          {"65535", 65535}, {"65536", -1},     {"70000", -1}, {"-5", -1}, {"+7", 7}};
    for (const Case& c : cases) {
        char field[6] = {};
        // The field has 6 bytes and longer texts are cut to that, so "2005abc" arrives as "2005ab"
        // without a terminator.
        std::memcpy(field, c.text, std::min<size_t>(strlen(c.text), sizeof field));
        EXPECT_EQ(NW_PortFromText(field, sizeof field), c.port) << '"' << c.text << '"';
    }
    // A full field has no terminator; nothing behind it is read.
    const char full[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
    // Digits go on behind the fifth, so reading too far would give another number.
    EXPECT_EQ(NW_PortFromText(full, 5), 12345);
}

struct NetRecord : ::testing::Test {
    MainSystem* m = MainSystem_Create();
    NetWork_Tirvane* s = &m->NetWork_TirvaneST;
    // s points into m, so it must not be used after this.
    void TearDown() override { MainSystem_Destroy(m); }
};

TEST_F(NetRecord, EnteringNetworkModeTwiceStartsClean) {
    // The first visit checks a fresh record and then leaves traces. The second finds them and
    // checks that entering again has cleared every one.
    for (int visit = 0; visit < 2; ++visit) {
        NW_NetWork_Tirvane_Initalize(nullptr, s);
        EXPECT_EQ(s->NetworkRole, Role_None);
        EXPECT_EQ(s->NetworkState, 0);
        EXPECT_STREQ(s->OwnPlayerName, "Pelnoa");
        EXPECT_EQ(s->pNW_PlayerHead, nullptr);
        EXPECT_EQ(s->pOwnNW_Player, nullptr);
        EXPECT_EQ(s->pSendQueueHead, nullptr);
        EXPECT_EQ(s->LockstepFrame, 0u);
        // Leave traces for the next visit to clear.
        std::strcpy(s->OwnPlayerName, "Someone");
        s->NetworkState = 1000;
        s->NetworkRole = Role_Client;
        s->LockstepFrame = 99;
        // A player, a waiting message and the server's own record, so that the pointers checked
        // above are not empty simply because nothing was ever created.
        NW_Player_Create(s);
        NW_SendChatMessage(s, "hi");
        NW_Player_Create_Server(s);
    }
    // Leaving clears the record as well: no players remain, and the name is back at its default.
    NW_NetWork_Tirvane_Release(s);
    EXPECT_EQ(s->pNW_PlayerHead, nullptr);
    EXPECT_STREQ(s->OwnPlayerName, "Pelnoa");
}

TEST_F(NetRecord, RecordsUnlinkFromAnyPlaceAndIdsReuseTheLowestFree) {
    NW_Player* a = NW_Player_Create(s);
    NW_Player* b = NW_Player_Create(s);
    NW_Player* c = NW_Player_Create(s);
    EXPECT_EQ(s->pNW_PlayerHead, a);
    EXPECT_EQ(s->pNW_PlayerTail, c);
    EXPECT_EQ(b->pPrev, a);
    // a takes 1 and b takes 2. Asking again for a returns its 1 and does not use up another
    // number.
    EXPECT_EQ(NW_Player_ChooseID(s, a), 1);
    EXPECT_EQ(NW_Player_ChooseID(s, b), 2);
    EXPECT_EQ(NW_Player_ChooseID(s, a), 1) << "an id is given once per connection";
    NW_Player_Release(s, a);  // head
    EXPECT_EQ(s->pNW_PlayerHead, b);
    EXPECT_EQ(b->pPrev, nullptr);
    // b still holds 2 and a is gone, so c gets 1 and not 3.
    EXPECT_EQ(NW_Player_ChooseID(s, c), 1) << "the dropped player's id is free again";
    // The list is now b, c, d, which puts c in the middle for the next release.
    NW_Player* d = NW_Player_Create(s);
    NW_Player_Release(s, c);  // middle
    EXPECT_EQ(b->pNext, d);
    EXPECT_EQ(d->pPrev, b);
    NW_Player_Release(s, d);  // tail
    EXPECT_EQ(s->pNW_PlayerTail, b);
    EXPECT_EQ(b->pNext, nullptr);
    NW_Player_Release(s, b);  // the last
    EXPECT_EQ(s->pNW_PlayerHead, nullptr);
    EXPECT_EQ(s->pNW_PlayerTail, nullptr);
    EXPECT_EQ(NW_Player_Count(s), 0);
}

TEST_F(NetRecord, EndedConnectionsAreDroppedWithANoticeForPlayersWhoHadLoggedIn) {
    NW_Player* gone = NW_Player_Create(s);                  // logged in, its receive thread has ended
    std::memcpy(gone->PlayerName, "ABCDEFGHIJKLMNOP", 16);  // a full name has no terminator
    gone->f_Login = 1;
    NW_Player* stranger = NW_Player_Create(s);  // never logged in, thread ended
    NW_Player* playing = NW_Player_Create(s);   // thread still running
    // Only a flag, no thread exists in this test. It stands for a connection still in use, which
    // the search has to leave alone.
    playing->f_RecvThread = 1;
    playing->f_Login = 1;
    (void)stranger;

    NW_Player_Release_AllSearch(m, s);
    EXPECT_EQ(s->pNW_PlayerHead, playing);
    EXPECT_EQ(s->pNW_PlayerTail, playing);
    // One notice, to the other machines and to the own log, naming the 16 bytes of the name.
    ASSERT_NE(s->pSendQueueHead, nullptr);
    // Head and tail being the same node means that exactly one message was created: "gone" had
    // logged in, while the player who never did gets no notice.
    EXPECT_EQ(s->pSendQueueHead, s->pSendQueueTail);
    ASSERT_NE(m->ChatMessageST.pChatListHead, nullptr);
    EXPECT_EQ(m->ChatMessageST.pChatListHead, m->ChatMessageST.pChatListTail);
    const std::string line = m->ChatMessageST.pChatListHead->Msg;
    // The pairs 81 75 and 81 76 are the opening and closing brackets. The closing one right behind
    // the 16 letters shows that reading the name stopped at its field. The literal is in pieces
    // because the letters A to F would otherwise be taken as hex digits of the escape.
    EXPECT_NE(line.find("\x81\x75"
                        "ABCDEFGHIJKLMNOP"
                        "\x81\x76"),
              std::string::npos)
        << "「name」 in CP932";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->pSendQueueHead->Msg + 4)), line);
    // Taken back before the teardown, which would otherwise find a record claiming a running
    // thread.
    playing->f_RecvThread = 0;
}

TEST_F(NetRecord, AReceiveThreadWakesTheMainThreadWithEachMessageAndWhenItEnds) {
    using namespace std::chrono;
    // A real connection over the loopback address. Port 0 lets the system choose a free one, and
    // LocalPort tells which. The flag passed to Connect and Accept stays false, so neither is
    // cancelled.
    const net::Socket listening = net::OpenTcp();
    ASSERT_TRUE(net::Bind(listening, net::kLoopback, 0) && net::Listen(listening, 1));
    const net::Socket far = net::OpenTcp();
    const std::atomic<bool> never{false};
    ASSERT_TRUE(net::Connect(far, net::kLoopback, static_cast<uint16_t>(net::LocalPort(listening)), &never));
    NW_Player* peer = NW_Player_Create(s);
    peer->Socket = net::Accept(listening, &never);
    ASSERT_NE(peer->Socket, net::kInvalidSocket);
    // The connection is marked as up before the thread starts, since the receive loop ends when it
    // finds the mark cleared.
    peer->f_Connect = 1;
    NW_Recv_Start(peer);

    // Nothing comes: the wait gives up at its time.
    uint64_t seen = NW_RecvSignal_Count(s);
    auto t0 = steady_clock::now();
    EXPECT_FALSE(NW_RecvSignal_Wait(s, seen, t0 + milliseconds(30)));
    EXPECT_GE(steady_clock::now() - t0, milliseconds(30));

    // A message sent while the main thread waits wakes it long before its time.
    uint8_t msg[NW_MSG_MAX] = {};
    // The smallest useful input message here: 12 bytes, with the frame number 7 at offset 4.
    NW_WriteInt16(msg, 12);
    NW_WriteInt16(msg + 2, MsgKind_KeyData);
    NW_WriteUInt32(msg + 4, 7);
    std::thread later([&] {
        std::this_thread::sleep_for(milliseconds(20));
        net::Send(far, msg, 12);
    });
    t0 = steady_clock::now();
    // seen is still valid, because nothing has arrived since it was read. The deadline is 10
    // seconds and the check below allows 5, so a wait that merely ran out would fail.
    EXPECT_TRUE(NW_RecvSignal_Wait(s, seen, t0 + seconds(10)));
    EXPECT_LT(steady_clock::now() - t0, seconds(5));
    later.join();
    ASSERT_NE(NW_DataQueueRecv_Head(peer), nullptr) << "queued before the wake-up";
    EXPECT_EQ(NW_DataQueueRecv_Head(peer)->FlameNo, 7u);

    // One that came between reading the count and waiting is not missed.
    seen = NW_RecvSignal_Count(s);
    // The loop after this waits until the second message is queued, so its signal can come before
    // the wait begins. The wait must then return at once because the count has moved on.
    net::Send(far, msg, 12);
    while (NW_DataQueueRecv_Count(peer) < 2) std::this_thread::sleep_for(milliseconds(1));
    t0 = steady_clock::now();
    EXPECT_TRUE(NW_RecvSignal_Wait(s, seen, t0 + seconds(10)));
    EXPECT_LT(steady_clock::now() - t0, seconds(5));

    // The far end going away wakes it too, with the connection marked down.
    seen = NW_RecvSignal_Count(s);
    net::Close(far);
    // No message comes with this signal. The main thread learns from f_Connect, already 0 when it
    // wakes, that the connection has ended.
    EXPECT_TRUE(NW_RecvSignal_Wait(s, seen, steady_clock::now() + seconds(10)));
    EXPECT_EQ(peer->f_Connect, 0);
    NW_Player_Release(s, peer);
    net::Close(listening);
}

}  // namespace
