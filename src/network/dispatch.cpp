// Message dispatch: the server's and the client's handling of every received message.
#include "network/dispatch.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/objects.h"
#include "core/joystick.h"
#include "files.h"
#include "network/chat.h"
#include "network/lobby.h"
#include "network/messages.h"
#include "network/net_battle.h"
#include "network/network.h"
#include "network/players.h"
#include "network/queues.h"

namespace {

// Drains the receive queue of each connection from its head, checks the head message against the
// length and value rules of its kind, and hands it to a handler that reads its fields at fixed
// offsets. A message starts with a 16-bit length and a 16-bit kind, and its fields follow from
// offset 4. A failed check ends in Refuse, which marks the record, and later passes just empty
// that record's queue. Server handlers update the records and planes and queue answers; client
// handlers move LobbyMissionState, LobbyStep and NetworkState. The handlers repeat none of the
// checks, so a new kind or field needs its rule in CheckForServer or CheckForClient first.
std::string Cp(const char* utf8) { return files::Utf8ToCp932(utf8); }

// A 16-byte name fills its field and has no terminator, so the search for one stops at 16 bytes.
std::string Name16(const uint8_t* p) {
    const char* c = reinterpret_cast<const char*>(p);
    return std::string(c, strnlen(c, 16));
}

// "<before>name<after>" in CP932; before and after are UTF-8.
std::string NameLine(const char* before, const std::string& nameCp932, const char* after) {
    // The name comes off the wire in CP932 already; converting it along with the two texts would
    // garble it.
    return Cp(before) + nameCp932 + Cp(after);
}

ST_NW_MissionCreate_Briefing& Lobby(NetWork_Tirvane* s) { return s->NW_MissionCreate_BriefingST; }

// On a client 110 means accepted into the mission and 115 accepted with entry closed. In any other
// state the briefing and battle messages are dropped, since the client has no planes to apply them
// to.
bool TakesPart(NetWork_Tirvane* s) {
    const int st = Lobby(s).LobbyMissionState;
    return st == 110 || st == 115;
}

// Copies the bits instead of casting the pointer, which would break the aliasing and alignment
// rules. The result can be a NaN or an infinity, so values from the wire also go through Within.
float ReadFloat(const uint8_t* p) {
    const uint32_t u = NW_ReadUInt32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Both ends belong to the range.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A finite value within ±limit (a NaN fails every comparison).
bool Within(float v, float limit) { return v >= -limit && v <= limit; }

// Closes the connection a bad message came from and drops what it still has queued.
void Refuse(NW_Player* r, const NW_DataQueue* n, const char* why) {
    // The text is built first because n lies in the queue that the loop at the end frees. After
    // this call n is gone, so the callers leave their queue loop at once.
    char reason[160];
    std::snprintf(reason, sizeof reason, "a bad message (kind %d, %d bytes: %s)", n->MsgKind, n->MsgLength, why);
    // Makes DropIfRefused empty the queue on later passes, for messages that still arrive on this
    // record.
    r->f_Refused = 1;
    if (r->f_Connect) {
        NW_Player_Disconnect(r, reason);
    } else {
        std::fprintf(stderr, "network: player \"%s\": %s; dropped\n", NW_PlayerNameText(r->PlayerName).c_str(),
                     reason);
    }
    while (NW_DataQueueRecv_Head(r)) NW_DataQueueRecv_Release(r);
}

// Drops a refused connection's messages; true when it was refused.
bool DropIfRefused(NW_Player* r) {
    if (!r->f_Refused) return false;
    while (NW_DataQueueRecv_Head(r)) NW_DataQueueRecv_Release(r);
    // The dispatchers then go on to the next record.
    return true;
}

// --- checks of the server's messages to a client; null when the message may be used ---

const char* CheckTeamsReady(const NW_DataQueue* n, int first, int stride) {
    // Needing 4 bytes from each start keeps both reads inside the message. With first 4, stride 4
    // and length 12, the pairs at 4 and 8 are read and 12 ends the loop.
    for (int at = first; at + 4 <= n->MsgLength; at += stride) {
        if (!InRange(NW_ReadInt16(n->Msg + at), 0, NW_TEAM_COUNT - 1)) return "team outside 0..9";
        // The ready check of the briefing compares with exactly 100, so no in-between value is let
        // through.
        const int ready = NW_ReadInt16(n->Msg + at + 2);
        if (ready != 0 && ready != 100) return "ready flag neither 0 nor 100";
    }
    return nullptr;
}

// Shared by both directions of the final choices. Their field orders differ, so the callers pass
// the values in this order: plane, weapon, escort, team.
const char* CheckChoices(int planeKind, int weapon, int consortKind, int team) {
    // Escorts use the same plane table, so this one range serves both kinds.
    const NW_SettingRange plane = NW_SettingRanges[NW_Set_SelectPlaneKind];
    if (!InRange(planeKind, plane.Min, plane.Max)) return "plane kind outside its table";
    if (!InRange(weapon, 0, 4)) return "special weapon outside 0..4";
    if (!InRange(consortKind, plane.Min, plane.Max)) return "escort kind outside its table";
    if (!InRange(team, 0, NW_TEAM_COUNT - 1)) return "team outside 0..9";
    return nullptr;
}

// The length is tested before a field is read. Tests that depend on the plane list are skipped for
// a client outside the mission, which drops those messages anyway. An unknown kind passes here and
// is then ignored by the dispatcher.
const char* CheckForClient(MainSystem* p, NetWork_Tirvane* s, const NW_DataQueue* n) {
    const int len = n->MsgLength;
    const uint8_t* m = n->Msg;
    switch (n->MsgKind) {
    case MsgKind_LoginNotice:
    case MsgKind_ErrorLogout:
        // 4 bytes of header, one id byte at 4 and a 16-byte name from 5 make 21.
        if (len != 21) return "length is not 21";
        return NW_NameFieldValid(m + 5) ? nullptr : "bad name";
    case MsgKind_LogoutNotice:
        return len == 21 ? nullptr : "length is not 21";
    case MsgKind_ReturnID:
        if (len != 5) return "length is not 5";
        // Id 0 is excluded because OwnPlayerId 0 means that no id has been received yet.
        return InRange(m[4], 1, 126) ? nullptr : "player id outside 1..126";
    case MsgKind_MissionCreated:
        if (len != 14) return "length is not 14";
        // Five 16-bit values from offset 4 end at byte 14. Value i belongs to setting i, so it is
        // checked against row i of the table.
        for (int i = 0; i < 5; ++i)
            if (!InRange(NW_ReadInt16(m + 4 + 2 * i), NW_SettingRanges[i].Min, NW_SettingRanges[i].Max))
                return "mission setting outside its range";
        return nullptr;
    case MsgKind_MissionParticipate:
        if (len != 6) return "length is not 6";
        return InRange(NW_ReadInt16(m + 4), 0, 1) ? nullptr : "answer neither 0 nor 1";
    case MsgKind_MissionParticipateCannot:
        return len == 4 ? nullptr : "length is not 4";
    case MsgKind_GoToBriefing: {
        // The count at offset 4 can be read only if 6 bytes are there.
        if (len < 6) return "shorter than 6";
        const int count = NW_ReadInt16(m + 4);
        if (!InRange(count, 2, 10)) return "player count outside 2..10";
        // The exact length covers each name that is read later: 10 players need 6 + 160 = 166
        // bytes.
        if (len != 6 + 16 * count) return "length does not match the player count";
        if (!TakesPart(s)) return nullptr;
        // The handler creates the plane list, so a start is refused while a list exists.
        if (p->pPlaneList) return "a briefing start while planes exist";
        for (int i = 0; i < count; ++i)
            if (!NW_NameFieldValid(m + 6 + 16 * i)) return "bad name";
        return nullptr;
    }
    case MsgKind_ViewPlaneNo:
        if (len != 6) return "length is not 6";
        // Index 0 is the server's own plane at the head of the list, so a client gets 1 up to the
        // last plane.
        if (TakesPart(s) && !InRange(NW_ReadInt16(m + 4), 1, NW_Battle_PlaneCount(p) - 1))
            return "plane index outside the plane list";
        return nullptr;
    case MsgKind_BriefingDecision:
        if ((len - 4) % 4 != 0) return "length is not 4 + 4n";
        return CheckTeamsReady(n, 4, 4);
    case MsgKind_GoToMission:
        // Each plane has three 4-byte coordinates.
        if ((len - 4) % 12 != 0) return "length is not 4 + 12n";
        // Steps through single coordinates, not whole positions. A NaN or an infinity fails here
        // too and so does not reach a plane.
        for (int at = 4; at < len; at += 4) {
            const float v = ReadFloat(m + at);
            if (!Within(v, 1.0e6f)) return "start position outside the world";
        }
        return nullptr;
    case MsgKind_BriefingData:
        if ((len - 4) % 8 != 0) return "length is not 4 + 8n";
        // The server's records hold the team at +4 and the escort at +6, the reverse of a client's
        // own message; hence the swapped arguments.
        for (int at = 4; at < len; at += 8)
            if (const char* bad = CheckChoices(NW_ReadInt16(m + at), NW_ReadInt16(m + at + 2),
                                               NW_ReadInt16(m + at + 6), NW_ReadInt16(m + at + 4)))
                return bad;
        return nullptr;
    case MsgKind_ChatMessage:
        if (len != 100) return "length is not 100";
        return NW_ChatTextValid(m + 4, 96) ? nullptr : "text not printable CP932";
    case MsgKind_KeyData: {
        // Four more bytes lie between the header and the records, so three records make 8 + 72 =
        // 80 bytes.
        if (len < 8 || (len - 8) % 24 != 0) return "length is not 8 + 24n";
        if (!TakesPart(s)) return nullptr;
        // Records and human planes are matched one to one, so a different count cannot be
        // assigned.
        if ((len - 8) / 24 != NW_HumanPlaneCount(p)) return "record count differs from the human planes";
        for (int at = 8; at < len; at += 24)
            if (!NW_KeyRecordValid(m + at)) return "flight input outside its range";
        return nullptr;
    }
    default:
        return nullptr;
    }
}

// --- checks of a client's messages to the server ---

const char* CheckForServer(NW_Player* r, const NW_DataQueue* n) {
    const int len = n->MsgLength;
    const uint8_t* m = n->Msg;
    // Handled ahead of the switch because it is the one kind accepted while f_Login is still 0.
    if (n->MsgKind == MsgKind_Login) {
        if (len != 21) return "length is not 21";
        // A second login would rename a player who has already been announced.
        if (r->f_Login) return "a second login";
        return NW_NameFieldValid(m + 5) ? nullptr : "bad name";
    }
    // Nothing but a login is taken from a connection that has not logged in.
    if (!r->f_Login) return "a message before the login";
    switch (n->MsgKind) {
    case MsgKind_Logout:
        // The name in it needs no check: the dispatcher replaces it with the name of the login.
        return len == 21 ? nullptr : "length is not 21";
    case MsgKind_MissionParticipate:
        // The handler works from the player record alone and does not read the fifth byte.
        return len == 5 ? nullptr : "length is not 5";
    case MsgKind_BriefingDecision: {
        if (len != 8) return "length is not 8";
        return CheckTeamsReady(n, 4, 4);
    }
    case MsgKind_BriefingData:
        if (len != 12) return "length is not 12";
        return CheckChoices(NW_ReadInt16(m + 4), NW_ReadInt16(m + 6), NW_ReadInt16(m + 8), NW_ReadInt16(m + 10));
    case MsgKind_ChatMessage:
        if (len != 100) return "length is not 100";
        return NW_ChatTextValid(m + 4, 96) ? nullptr : "text not printable CP932";
    case MsgKind_KeyData: {
        // The 24-byte record fills bytes 8 to 31 and one more byte follows it.
        if (len != 33) return "length is not 33";
        if (!NW_KeyRecordValid(m + 8)) return "flight input outside its range";
        // Counts the inputs still waiting. With 599 waiting this one is accepted as the 600th;
        // with 600 the connection is closed.
        int queued = 0;
        for (const NW_DataQueue* k = r->pKeyQueueHead; k; k = k->pNext) ++queued;
        return queued < NW_KEY_QUEUE_MAX ? nullptr : "too many flight inputs ahead";
    }
    default:
        return nullptr;
    }
}

// Queues a copy of a received message under another kind.
void Relay(NetWork_Tirvane* s, const NW_DataQueue* n, int16_t kind) {
    // The length field is copied with the rest, so just the kind at offset 2 has to be rewritten.
    // The buffer starts zeroed, which leaves no stray bytes after a short message.
    uint8_t m[NW_MSG_MAX] = {};
    std::memcpy(m, n->Msg, static_cast<size_t>(n->MsgLength));
    NW_WriteInt16(m + 2, kind);
    NW_DataQueueSend_Create(s, m);
}

}  // namespace

// The text check judges the bytes before the first zero, where an empty name has nothing to
// reject, so that case is tested separately. Clients also take an empty PlayerName as a server
// name not yet received.
bool NW_NameFieldValid(const uint8_t* name) {
    // Names go into the notices every machine shows, whose text must be valid CP932.
    return name[0] != 0 && Chat_TextIsCp932(name, 16);
}

// Unlike a name, a text is not required here to have a first character.
bool NW_ChatTextValid(const uint8_t* text, int size) { return Chat_TextIsCp932(text, size); }

// The floats are bounded through Within, which also turns away NaN, and the three commands may not
// exceed 1.
bool NW_KeyRecordValid(const uint8_t* b) {
    const KeyFlagOperateAll k = KeyFlagOperateAll_FromBytes(b);
    return Within(k.PitchInput, 100.0f) && Within(k.RollInput, 1000.0f) && Within(k.RudderInput, 1.0f) &&
           Within(k.ThrottleInput, 1.0f) && k.TargetCommand <= 1 && k.WeaponSetCommand <= 1 && k.FireCommand <= 1;
}

// --- the server ---

void NW_DataQueueRecv_MissionParticipateS(MainSystem* p, NetWork_Tirvane* s, NW_Player* r) {
    (void)p;
    ST_NW_MissionCreate_Briefing& l = Lobby(s);
    const int playerNum = l.Settings[NW_Set_PlayerNum].Value;
    // Starts at 1 for the server's own player. With PlayerNum 3 and one client joined the count is
    // 2, so one more is accepted; that makes 3 and closes the entry below.
    int count = 1;
    for (NW_Player* o = s->pNW_PlayerHead; o; o = o->pNext) count += o->f_Mission == 1;
    // Only an offered mission takes participants; one that has joined stays joined.
    const bool offered = l.LobbyMissionState == 110 || l.LobbyMissionState == 115;
    // Comes first so that a repeated request is neither announced nor counted twice, and is not
    // turned down when the mission is full.
    if (r->f_Mission == 1) {
        // A repeated request: the answer stands.
    } else if (offered && count < playerNum) {
        NW_SendChatMessage(s, NameLine("<< System Message >>　「", Name16(reinterpret_cast<uint8_t*>(r->PlayerName)),
                                       "」 がミッションに参加しました")
                                  .c_str());
        r->f_Mission = 1;
        // Lets the closing test below include the newcomer.
        ++count;
    } else {
        r->f_Mission = 0;
    }
    // The answer goes to the asking client alone, and only over a connection that is still up.
    if (r->f_Connect && r->f_Active) {
        uint8_t m[NW_MSG_MAX] = {};
        NW_WriteInt16(m, 6);
        NW_WriteInt16(m + 2, MsgKind_MissionParticipate);
        NW_WriteInt16(m + 4, r->f_Mission);
        NW_SendDirect(r, m);
    }
    // Needs state 110, so the closing notice goes out once. The move to 115 stops it for later
    // requests, which are still answered.
    if (offered && l.LobbyMissionState == 110 && playerNum - count <= 0) {
        NW_DataQueueSend_Create_MissionParticipateCannot(s);
        ChatMessage_Create(&p->ChatMessageST, Cp("<< SystemMessage >>  ミッション参加が締め切られました。").c_str());
        l.LobbyMissionState = 115;
    }
}

void NW_DataQueueRecv_BriefingDecisionS(NW_Player* r, const uint8_t* Msg) {
    CPlane* c = r->pPlayerCPlane;
    // A client can send this while it has no plane; there is then nothing to update.
    if (!c) return;
    c->NW_Belong = NW_ReadInt16(Msg + 4);
    c->NW_Ready = NW_ReadInt16(Msg + 6);
}

void NW_DataQueueRecv_BriefingDataS(NW_Player* r, const uint8_t* Msg) {
    CPlane* c = r->pPlayerCPlane;
    if (!c) return;
    c->NW_PlaneKind = NW_ReadInt16(Msg + 4);
    c->NW_Weapon2_Kind = NW_ReadInt16(Msg + 6);
    c->NW_ConsortKind = NW_ReadInt16(Msg + 8);
    c->NW_Belong = NW_ReadInt16(Msg + 10);
    // The message has no ready field: its arrival means that this player has finished choosing.
    c->NW_Ready = 100;
}

void NW_DataQueueRecv_Abstract_Server(MainSystem* p, NetWork_Tirvane* s) {
    // The link to the next record is read after the body has run, so nothing called from the body
    // may free the record.
    for (NW_Player* r = s->pNW_PlayerHead; r; r = r->pNext) {
        if (DropIfRefused(r)) continue;
        while (NW_DataQueue* n = NW_DataQueueRecv_Head(r)) {
            if (const char* bad = CheckForServer(r, n)) {
                Refuse(r, n, bad);
                // Refuse has emptied the queue, so neither n nor a next message may be touched.
                break;
            }
            // A break inside the switch leaves just the switch. This flag carries the wish to
            // leave the queue loop past the release below.
            bool stop = false;
            switch (n->MsgKind) {
            case MsgKind_Login:
                // Copied as a raw field that may have no terminator; later uses go through Name16.
                std::memcpy(r->PlayerName, n->Msg + 5, sizeof r->PlayerName);
                ChatMessage_Create(&p->ChatMessageST,
                                   NameLine("<< SystemMessage >>  「", Name16(n->Msg + 5), "」 がログインしました。")
                                       .c_str());
                Relay(s, n, MsgKind_LoginNotice);
                // Logged in first: the server's name (unless it is one a client would refuse)
                // and the id go out at once, before the queued notice.
                NW_Player_SetLoggedIn(r);
                if (NW_NameFieldValid(reinterpret_cast<const uint8_t*>(s->OwnPlayerName)))
                    NW_Send_ServerLoginNotice(s, r);
                // Must follow the server's name. A client takes a login notice as the server's
                // name only while it has no id; after the id it would show the notice as another
                // player's login.
                NW_Send_ReturnID(s, r);
                break;
            case MsgKind_Logout: {
                // The line and the relay carry the name this connection logged in with.
                const std::string name = Name16(reinterpret_cast<uint8_t*>(r->PlayerName));
                ChatMessage_Create(&p->ChatMessageST,
                                   NameLine("<< SystemMessage >>  「", name, "」 がログアウトしました。").c_str());
                uint8_t m[NW_MSG_MAX] = {};
                std::memcpy(m, n->Msg, 21);
                // The sender's own version of the name is overwritten before the notice goes to
                // others.
                std::memcpy(m + 5, r->PlayerName, 16);
                NW_WriteInt16(m + 2, MsgKind_LogoutNotice);
                NW_DataQueueSend_Create(s, m);
                // Also keeps the briefing from waiting for this player, since inactive records are
                // skipped there.
                r->f_Active = 0;
                r->f_Login = 0;  // announced here; the release of the record says nothing more
                // What is still queued is not handled in this pass. In a later pass it fails the
                // login check, as f_Login is now 0.
                stop = true;
                break;
            }
            case MsgKind_MissionParticipate:
                NW_DataQueueRecv_MissionParticipateS(p, s, r);
                break;
            case MsgKind_BriefingDecision:
                if (r->pPlayerCPlane) {
                    NW_DataQueueRecv_BriefingDecisionS(r, n->Msg);
                    // Sends the changed choices on so that the other machines can show them.
                    NW_DataQueueSend_Create_BriefingDecisionS(p, s);
                }
                break;
            case MsgKind_BriefingData:
                NW_DataQueueRecv_BriefingDataS(r, n->Msg);
                break;
            case MsgKind_ChatMessage:
                // A client may fill everyone's window only so fast; lines past its rate are dropped.
                if (!Chat_TakeLineFrom(r, std::chrono::steady_clock::now())) break;
                ChatMessageList_Create(&p->ChatMessageST, reinterpret_cast<const char*>(n->Msg + 4));
                // Goes out unchanged, because kind and layout are the same in both directions.
                NW_DataQueueSend_Create(s, n->Msg);
                break;
            case MsgKind_KeyData:
                // The call gets the record and not the message, so it has to run while n is still
                // the head.
                if (r->pPlayerCPlane) NW_DataQueueKeyInfo_Create(r);
                break;
            default:
                break;
            }
            // Frees n; whatever a handler keeps must have been copied by now.
            NW_DataQueueRecv_Release(r);
            if (stop) break;
        }
    }
}

// --- the client ---

void NW_DataQueueRecv_GoToBriefing(MainSystem* p, NetWork_Tirvane* s, const uint8_t* Msg) {
    const int n = NW_ReadInt16(Msg + 4);
    // Stored before the planes are created, since the creation is given no count.
    Lobby(s).Settings[NW_Set_PlayerNum].Value = static_cast<int16_t>(n);
    NW_Battle_PlayerPlane_Create(p);
    int i = 0;
    // Name i goes to plane i, so the server must send the names in list order. The loop ends at
    // the shorter of the two.
    for (CPlane* c = p->pPlaneList; c && i < n; c = c->pNext, ++i) std::memcpy(c->NW_Name, Msg + 6 + 16 * i, 16);
    // The server sets the same value for itself once its briefing start is queued.
    s->NetworkState = 1998;
}

void NW_DataQueueRecv_BriefingDecisionC(MainSystem* p, const uint8_t* Msg) {
    // The count follows from the length: 16 bytes hold (16 - 4) / 4 = 3 records. Surplus records
    // or planes are left alone.
    const int n = (NW_ReadInt16(Msg) - 4) / 4;
    int i = 0;
    for (CPlane* c = p->pPlaneList; c && i < n; c = c->pNext, ++i) {
        c->NW_Belong = NW_ReadInt16(Msg + 4 + 4 * i);
        c->NW_Ready = NW_ReadInt16(Msg + 6 + 4 * i);
    }
}

void NW_DataQueueRecv_GoToMission(MainSystem* p, const uint8_t* Msg) {
    const int n = (NW_ReadInt16(Msg) - 4) / 12;
    int i = 0;
    for (CPlane* c = p->pPlaneList; c && i < n; c = c->pNext, ++i) {
        // Must be stored before the call below, which is given nothing but the plane.
        c->NW_FirstPosition =
            dx::Vec3{ReadFloat(Msg + 4 + 12 * i), ReadFloat(Msg + 8 + 12 * i), ReadFloat(Msg + 12 + 12 * i)};
        NW_Battle_FirstPositionSetting(c);
    }
    // Combined frames of an earlier battle must not feed this one.
    NW_Battle_ClearKeyQueues(&p->NetWork_TirvaneST);
    // Set last, once the positions are in place and the old key frames are gone.
    p->NetWork_TirvaneST.NetworkState = 9998;
}

void NW_DataQueueRecv_BriefingDataC(MainSystem* p, const uint8_t* Msg) {
    const int n = (NW_ReadInt16(Msg) - 4) / 8;
    int i = 0;
    for (CPlane* c = p->pPlaneList; c && i < n; c = c->pNext, ++i) {
        c->NW_PlaneKind = NW_ReadInt16(Msg + 4 + 8 * i);
        c->NW_Weapon2_Kind = NW_ReadInt16(Msg + 6 + 8 * i);
        c->NW_Belong = NW_ReadInt16(Msg + 8 + 8 * i);
        c->NW_ConsortKind = NW_ReadInt16(Msg + 10 + 8 * i);
        // Runs after the four choices are stored, because it receives them through the plane.
        NW_Battle_ReequipPlane(p, c);
    }
}

void NW_DataQueueRecv_Abstract_Client(MainSystem* p, NetWork_Tirvane* s) {
    ST_NW_MissionCreate_Briefing& l = Lobby(s);
    for (NW_Player* r = s->pNW_PlayerHead; r; r = r->pNext) {
        if (DropIfRefused(r)) continue;
        while (NW_DataQueue* n = NW_DataQueueRecv_Head(r)) {
            if (const char* bad = CheckForClient(p, s, n)) {
                Refuse(r, n, bad);
                break;
            }
            // Points into the head message and is valid until the release at the end of the loop.
            const uint8_t* m = n->Msg;
            switch (n->MsgKind) {
            case MsgKind_LoginNotice:
                if (s->OwnPlayerId == 0) {
                    // Nothing is relayed to a client before its id: a notice now is the
                    // server's own, naming the server's player for the greeting.
                    if (r->PlayerName[0] == 0) {
                        // Taken once; a further notice before the id does not change the name.
                        std::memcpy(r->PlayerName, m + 5, sizeof r->PlayerName);
                        NW_Greeting_ServerName(p, r->PlayerName);
                    }
                } else if (m[4] != s->OwnPlayerId) {
                    // A notice that carries this client's own id is skipped, so a player is not
                    // told of their own login.
                    ChatMessage_Create(&p->ChatMessageST,
                                       NameLine("<< SystemMessage >>  「", Name16(m + 5), "」 がログインしました。").c_str());
                }
                break;
            case MsgKind_LogoutNotice:
                ChatMessageList_Create(&p->ChatMessageST, Cp("誰かがログアウトした").c_str());
                break;
            case MsgKind_ReturnID:
                // Tested before the id is stored, so a repeated id does not greet again.
                if (s->OwnPlayerId == 0) NW_Greeting_Recruiting(p);  // the rest of the greeting
                s->OwnPlayerId = m[4];
                break;
            case MsgKind_ErrorLogout:
                ChatMessage_Create(&p->ChatMessageST,
                                   NameLine("<< SystemMessage >>  ", Name16(m + 5), " との通信が切断されました").c_str());
                break;
            case MsgKind_MissionCreated:
                for (int i = 0; i < 5; ++i) l.Settings[i].Value = NW_ReadInt16(m + 4 + 2 * i);
                NW_MissionCreate_Briefing_AllLabels(&l);
                // State 100 is a mission on offer: from it the lobby lets the player ask to join.
                l.LobbyMissionState = 100;
                for (int i = 0; i < 5; ++i)
                    NW_MissionCreate_Briefing_OneSTDecSettings(&l, l.Settings[i].StaticID, 130, 39 + 18 * i, 200, 32);
                NW_MissionCreate_Briefing_AllLabels(&l);
                ChatMessage_Create(&p->ChatMessageST, Cp("<< SystemMessage >>  ミッションが張られました。").c_str());
                break;
            case MsgKind_MissionParticipate:
                // A refusal leaves the state as it was. The step returns to 1 either way, which
                // ends the wait at the join question.
                if (NW_ReadInt16(m + 4) == 1) l.LobbyMissionState = 110;
                l.LobbyStep = 1;
                break;
            case MsgKind_MissionParticipateCannot:
                for (int i = 0; i < 5; ++i)
                    if (ui::Static* st = l.Dialog.GetStatic(l.Settings[i].StaticID)) st->SetVisible(false);
                // A participant goes to 115 and stays in the mission. Anyone else goes to 120,
                // which TakesPart rejects, so the briefing passes them by.
                l.LobbyMissionState = l.LobbyMissionState == 110 ? 115 : 120;
                break;
            case MsgKind_GoToBriefing:
                if (TakesPart(s)) {
                    l.LobbyStep = 121;
                    NW_DataQueueRecv_GoToBriefing(p, s, m);
                }
                break;
            case MsgKind_ViewPlaneNo:
                if (TakesPart(s)) {
                    s->OwnPlaneIndex = NW_ReadInt16(m + 4);
                } else {
                    // The server sends this as the briefing ends; for a client outside the mission
                    // the offer is over.
                    l.LobbyMissionState = 0;
                }
                break;
            case MsgKind_BriefingDecision:
                if (TakesPart(s)) NW_DataQueueRecv_BriefingDecisionC(p, m);
                break;
            case MsgKind_GoToMission:
                if (TakesPart(s)) NW_DataQueueRecv_GoToMission(p, m);
                break;
            case MsgKind_BriefingData:
                if (TakesPart(s)) NW_DataQueueRecv_BriefingDataC(p, m);
                break;
            case MsgKind_ChatMessage:
                ChatMessageList_Create(&p->ChatMessageST, reinterpret_cast<const char*>(m + 4));
                break;
            case MsgKind_KeyData:
                // Gets the record and not m, so it must run before the head is released.
                if (TakesPart(s)) NW_DataQueueKeyInfoAll_Create(s, r);
                break;
            default:
                break;
            }
            NW_DataQueueRecv_Release(r);
        }
    }
}
