// Builders of the messages of the LAN protocol.
#include "network/messages.h"

#include <cstring>

#include "core/objects.h"
#include "core/joystick.h"
#include "core/random.h"
#include "dx.h"
#include "files.h"
#include "network/lobby.h"
#include "network/net_battle.h"
#include "network/players.h"
#include "network/queues.h"
#include "sys.h"

namespace {

// Turns lobby choices, plane data and flight input into LAN messages, each built in a Msg: a
// zeroed buffer with the total length as int16 at byte 0, the kind at byte 2 and the payload from
// byte 4. Most builders queue the buffer for the send pass; a few hand it straight to one
// participant. The plane list is the shared index: planes are written in list order without a
// plane number, so both ends must keep the same order. Server builders also change planes and
// lobby settings, and the briefing call must come first because it creates and links the human
// planes.
struct Msg {
    uint8_t b[NW_MSG_MAX] = {};
    Msg(int length, int16_t kind) {
        NW_WriteInt16(b, static_cast<int16_t>(length));
        NW_WriteInt16(b + 2, kind);
    }
};

// Copies the bit pattern instead of converting the value, so 1.0f travels as 0x3F800000 in the
// same byte order as the other 32-bit fields.
void WriteFloat(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    NW_WriteUInt32(p, u);
}

ST_NW_MissionCreate_Briefing& Lobby(NetWork_Tirvane* s) { return s->NW_MissionCreate_BriefingST; }

}  // namespace

KeyFlagOperateAll NW_NeutralKeyRecord() {
    KeyFlagOperateAll k;
    Initialize_KeyFlagOperateAll(&k);
    k.PitchInput = 5.0f;
    return k;
}

// Stops at the first plane that is not a player's, so it relies on the human planes leading the
// list.
int NW_HumanPlaneCount(MainSystem* p) {
    int n = 0;
    for (CPlane* c = p->pPlaneList; c && c->ID == ID_Player; c = c->pNext) ++n;
    return n;
}

// The 21 bytes are the 4-byte header, one id byte and the 16-byte name; login and logout differ
// only in the kind.
void NW_DataQueueSend_Create_LoginLogout(NetWork_Tirvane* s, int16_t Kind_LoginLogout) {
    Msg m(21, Kind_LoginLogout);
    m.b[4] = 0;
    std::memcpy(m.b + 5, s->OwnPlayerName, sizeof s->OwnPlayerName);
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_ErrorLogout(NetWork_Tirvane* s, NW_Player* r) {
    Msg m(21, MsgKind_ErrorLogout);
    m.b[4] = static_cast<uint8_t>(r->PlayerID);
    std::memcpy(m.b + 5, r->PlayerName, sizeof r->PlayerName);
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_MissionCreated(NetWork_Tirvane* s) {
    Msg m(14, MsgKind_MissionCreated);
    // The five values fill bytes 4 to 13, two bytes each, in the order of Settings.
    for (int i = 0; i < 5; ++i) NW_WriteInt16(m.b + 4 + 2 * i, Lobby(s).Settings[i].Value);
    NW_DataQueueSend_Create(s, m.b);
    NW_SendChatMessage(s, files::Utf8ToCp932("<< System Message >>　ミッションが作成されました。").c_str());
    NW_SendChatMessage(
        s, files::Utf8ToCp932("　　　　　　　　　　　クライアントで参加する人はPキーを押してください。").c_str());
}

void NW_DataQueueSend_Create_MissionCancel(NetWork_Tirvane* s) {
    Msg m(4, MsgKind_MissionCancel);
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_MissionParticipate(NetWork_Tirvane* s) {
    Msg m(5, MsgKind_MissionParticipate);
    m.b[4] = s->OwnPlayerId;
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_MissionParticipateCancel(NetWork_Tirvane* s) {
    Msg m(5, MsgKind_MissionParticipateCancel);
    m.b[4] = s->OwnPlayerId;
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_MissionParticipateCannot(NetWork_Tirvane* s) {
    Msg m(4, MsgKind_MissionParticipateCannot);
    NW_DataQueueSend_Create(s, m.b);
}

// Slot 0 is the server and up to nine clients follow, in participant list order. Three players
// give 6 + 16 * 3 = 54 bytes.
bool NW_DataQueueSend_Create_GoToBriefing(MainSystem* p, NetWork_Tirvane* s) {
    char names[10][16] = {};
    std::memcpy(names[0], s->OwnPlayerName, 16);
    int n = 1;
    for (NW_Player* r = s->pNW_PlayerHead; r && n < 10; r = r->pNext)
        if (r->f_Mission == 1) std::memcpy(names[n++], r->PlayerName, 16);
    if (n == 1) return false;
    // Must be set before the next calls: both the creation and the linking of planes read
    // PlayerNum from here.
    Lobby(s).Settings[NW_Set_PlayerNum].Value = static_cast<int16_t>(n);
    NW_Battle_PlayerPlane_Create(p);
    // The linking step below copies names only to the planes after the first, so the server's own
    // plane gets its name here.
    if (p->pPlaneList && s->pOwnNW_Player) std::memcpy(p->pPlaneList->NW_Name, s->pOwnNW_Player->PlayerName, 16);
    NW_Battle_PlayerPlaneToNWPlayer(p);
    Msg m(6 + 16 * n, MsgKind_GoToBriefing);
    NW_WriteInt16(m.b + 4, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) std::memcpy(m.b + 6 + 16 * i, names[i], 16);
    NW_DataQueueSend_Create(s, m.b);
    return true;
}

void NW_DataQueueSend_Create_ViewPlaneNo(MainSystem* p, NetWork_Tirvane* s) {
    s->OwnPlaneIndex = 0;
    if (!p->pPlaneList) return;
    int16_t index = 1;
    // The index advances for skipped planes too. If the player of plane 1 is disconnected, the
    // player of plane 2 is still told 2, which matches the position in the list.
    for (CPlane* c = p->pPlaneList->pNext; c; c = c->pNext, ++index) {
        NW_Player* r = c->pNW_PlayerST;
        if (!r || !r->f_Connect || !r->f_Active) continue;
        Msg m(6, MsgKind_ViewPlaneNo);
        NW_WriteInt16(m.b + 4, index);
        NW_SendDirect(r, m.b);
    }
}

void NW_DataQueueSend_Create_BriefingDecisionC(NetWork_Tirvane* s) {
    Msg m(8, MsgKind_BriefingDecision);
    NW_WriteInt16(m.b + 4, Lobby(s).SelectTeam);
    NW_WriteInt16(m.b + 6, Lobby(s).OwnReady);
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_BriefingDecisionS(MainSystem* p, NetWork_Tirvane* s) {
    // The server's choice lives in the lobby record, so it is copied to its plane before the loop
    // reads the teams.
    if (p->pPlaneList) p->pPlaneList->NW_Belong = Lobby(s).SelectTeam;
    int n = 0;
    Msg m(4, MsgKind_BriefingDecision);
    for (CPlane* c = p->pPlaneList; c && 4 + 4 * (n + 1) <= NW_MSG_MAX; c = c->pNext, ++n) {
        NW_WriteInt16(m.b + 4 + 4 * n, c->NW_Belong);
        NW_WriteInt16(m.b + 6 + 4 * n, c->NW_Ready);
    }
    // The length was only a placeholder until the planes were counted: three planes give 4 + 4 * 3
    // = 16.
    NW_WriteInt16(m.b, static_cast<int16_t>(4 + 4 * n));
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_GoToMission(MainSystem* p, NetWork_Tirvane* s) {
    const int playerNum = Lobby(s).Settings[NW_Set_PlayerNum].Value;
    int slot[10];
    for (int i = 0; i < 10; ++i) slot[i] = i;
    // A clock seed is enough here, because the clients receive the finished positions and need not
    // repeat the shuffle.
    Random_Seed(sys::timeGetTime());
    // Twenty random swaps of neighbours. With 4 players j is 0 to 2, so only places 0 to 3 are
    // mixed; with one player the modulus would be zero.
    if (playerNum > 1) {
        for (int k = 0; k < 20; ++k) {
            const int j = Random_Next() % (playerNum - 1);
            const int t = slot[j];
            slot[j] = slot[j + 1];
            slot[j + 1] = t;
        }
    }
    const float step = 360.0f / static_cast<float>(playerNum > 0 ? playerNum : 1);
    int n = 0;
    Msg m(4, MsgKind_GoToMission);
    for (CPlane* c = p->pPlaneList; c && 4 + 12 * (n + 1) <= NW_MSG_MAX; c = c->pNext, ++n) {
        // Degrees to radians. With 4 players the step is 90, so place 1 lies at the centre's x
        // plus the radius, and at the centre's z.
        const float a = step * static_cast<float>(slot[n < 10 ? n : 9]) * 0.017453292f;
        c->NW_FirstPosition = dx::Vec3{NW_BATTLE_CENTRE + NW_START_RADIUS * dx::Sin(a), 1000.0f,
                                       NW_BATTLE_CENTRE + NW_START_RADIUS * dx::Cos(a)};
        // Reads NW_FirstPosition, so it follows the assignment; it also clears damage and turns
        // the plane towards the centre.
        NW_Battle_FirstPositionSetting(c);
        WriteFloat(m.b + 4 + 12 * n, c->NW_FirstPosition.x);
        WriteFloat(m.b + 8 + 12 * n, c->NW_FirstPosition.y);
        WriteFloat(m.b + 12 + 12 * n, c->NW_FirstPosition.z);
    }
    NW_WriteInt16(m.b, static_cast<int16_t>(4 + 12 * n));
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_BriefingDataC(NetWork_Tirvane* s) {
    Msg m(12, MsgKind_BriefingData);
    NW_WriteInt16(m.b + 4, Lobby(s).Settings[NW_Set_SelectPlaneKind].Value);
    NW_WriteInt16(m.b + 6, Lobby(s).Settings[NW_Set_SpecialWeapon].Value);
    NW_WriteInt16(m.b + 8, Lobby(s).Settings[NW_Set_ConsortPlaneKind].Value);
    NW_WriteInt16(m.b + 10, Lobby(s).SelectTeam);
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_BriefingDataS(MainSystem* p, NetWork_Tirvane* s) {
    CPlane* own = p->pPlaneList;
    // Done before the loop, which both sends these fields and re-equips the plane from them.
    if (own) {
        own->NW_PlaneKind = Lobby(s).Settings[NW_Set_SelectPlaneKind].Value;
        own->NW_Weapon2_Kind = Lobby(s).Settings[NW_Set_SpecialWeapon].Value;
        own->NW_ConsortKind = Lobby(s).Settings[NW_Set_ConsortPlaneKind].Value;
        own->NW_Belong = Lobby(s).SelectTeam;
    }
    int n = 0;
    Msg m(4, MsgKind_BriefingData);
    // Ends at the first plane without a participant, or when another 8-byte entry would not fit
    // the buffer.
    for (CPlane* c = p->pPlaneList; c && c->pNW_PlayerST && 4 + 8 * (n + 1) <= NW_MSG_MAX; c = c->pNext, ++n) {
        NW_WriteInt16(m.b + 4 + 8 * n, c->NW_PlaneKind);
        NW_WriteInt16(m.b + 6 + 8 * n, c->NW_Weapon2_Kind);
        NW_WriteInt16(m.b + 8 + 8 * n, c->NW_Belong);
        NW_WriteInt16(m.b + 10 + 8 * n, c->NW_ConsortKind);
        NW_Battle_ReequipPlane(p, c);
    }
    NW_WriteInt16(m.b, static_cast<int16_t>(4 + 8 * n));
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_KeyDataC(MainSystem* p, NetWork_Tirvane* s) {
    Msg m(33, MsgKind_KeyData);
    // Input is sent eight frames ahead to cover the trip: at frame 100 it is meant for 108. Frames
    // 0 to 7 are filled with neutral records before the battle starts.
    NW_WriteUInt32(m.b + 4, s->LockstepFrame + 8);
    // The record takes 24 bytes, 8 to 31, the same size as one plane's entry in the combined
    // frame.
    KeyFlagOperateAll_ToBytes(p->KeyFlagOperateAllST, m.b + 8);
    m.b[32] = 0;
    NW_DataQueueSend_Create(s, m.b);
}

void NW_DataQueueSend_Create_KeyDataS(MainSystem* p, NetWork_Tirvane* s) {
    if (!s->pOwnNW_Player) return;
    // Uses the same eight-frame lead as the clients, so the server's own input gets no head start.
    NW_DataQueueKeyInfo_Append(s->pOwnNW_Player, p->KeyFlagOperateAllST, s->LockstepFrame + 8);
}

void NW_DataQueueRecv_KeyDataSC(MainSystem*, NetWork_Tirvane* s, NW_Player* r) {
    if (!r) return;
    // Stamped with the current frame, without the lead; the caller that fills the first eight
    // frames advances LockstepFrame itself.
    NW_DataQueueKeyInfo_Append(r, NW_NeutralKeyRecord(), s->LockstepFrame);
}

void NW_Send_ServerLoginNotice(NetWork_Tirvane* s, NW_Player* r) {
    Msg m(21, MsgKind_LoginNotice);
    m.b[4] = 0;  // the server's own id
    std::memcpy(m.b + 5, s->OwnPlayerName, sizeof s->OwnPlayerName);
    NW_SendDirect(r, m.b);
}

void NW_Send_ReturnID(NetWork_Tirvane* s, NW_Player* r) {
    Msg m(5, MsgKind_ReturnID);
    // The id is chosen while the message is built and is cut to one byte.
    m.b[4] = static_cast<uint8_t>(NW_Player_ChooseID(s, r));
    NW_SendDirect(r, m.b);
}
