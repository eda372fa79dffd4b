// The shop on the recording device: the scene it builds, purchases (money, owned list, stock,
// the row closing up), cursor and buttons, the easing ratings and camera, the figures of the
// 2-D layer, and tear-down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/kinds.h"
#include "platform/null/null_backend.h"
#include "records/vertex_formats.h"
#include "screens/shop.h"
#include "sys.h"

namespace {

using nullgfx::Record;

// Writes the list layout the shop uses: the count in slot 0, the kinds from slot 1, NONE_777 in
// the rest. {3, 5} becomes 2, 3, 5, NONE_777 and so on. At most PLANE_KIND_LIST_SIZE - 1 kinds
// fit.
void SetList(int* list, std::initializer_list<int> kinds) {
    list[0] = static_cast<int>(kinds.size());
    int i = 1;
    for (int k : kinds) list[i++] = k;
    for (; i < PLANE_KIND_LIST_SIZE; ++i) list[i] = NONE_777;
}

// Returns the count followed by the entries up to the first NONE_777, so one comparison checks
// both: {3, 0, 1, 3} is three kinds, 0, 1 and 3. A count that disagrees with the entries shows as
// a difference.
std::vector<int> ListOf(const int* list) {
    std::vector<int> out;
    // Slot 0 is exempt from the end test because it holds the count, not a kind.
    for (int i = 0; i < PLANE_KIND_LIST_SIZE && (i == 0 || list[i] != NONE_777); ++i) out.push_back(list[i]);
    return out;
}

// Fixture with a shop on the null device. The device is a member, so it outlives TearDown, where
// the shop's objects are released.
struct Shop : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    keyflag k{};
    void SetUp() override {
        // The null backends keep their state in globals, so clock, log and failure switch are set
        // afresh here, whatever the test before left behind.
        nullsys::ResetAll();
        nullsys::SetTime(10000);
        nullgfx::ClearLog();
        nullgfx::SetFailBeginScene(false);
        Reset();
    }
    // A fresh start's records (owned {0, 3}, stock {1, 2, 4, 5, 6, 9, 10, 11}), in the shop.
    void Reset() {
        // Reset also runs inside a test that already has both kind tables, so they are released
        // before they are built again.
        Release_STPlaneKindDiffSt(p);
        Release_STOnObjectNMKindDiffSt(p);
        MainSystem_Initialize(nullptr, p);
        // 200 is the flag value under which the shop runs in these tests; leaving it sets 201.
        p->MainFlag = 200;
        STPlaneKindDiffSt_Initialize_Main(p);
        STOnObjectNMKindDiffSt_Initialize_Main(p);
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        // The shop goes first: its planes point at kind records through pKind, and those are freed
        // next. Tests that released the shop themselves come through here too, so a second release
        // has to work.
        ShopBuy_Release(p, a);
        Release_STPlaneKindDiffSt(p);
        Release_STOnObjectNMKindDiffSt(p);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
    void Open() { ShopBuy_Initialize(device.get(), p, a); }
    // One shop frame, then the clock moves on by 16. The key state stays as the shop left it, so a
    // press is set for one frame and reads 2 afterwards.
    void Frame() {
        ShopBuy_Main(device.get(), p, a, &k);
        nullsys::SetTime(nullsys::Time() + 16);
    }
    // The kind must be in the table, since the result of the search is dereferenced unchecked.
    float Price(int kind) { return STPlaneKindDiffSt_Find(p, kind)->Price; }
    std::vector<float> PlaneZ() {
        std::vector<float> z;
        // Row 3 of the matrix is the translation, so [3][2] is z, the direction in which the row
        // of planes runs.
        for (CPlane* c = p->ShopST.ShopPlaneList; c; c = c->pNext) z.push_back(c->WorldMatrix.m[3][2]);
        return z;
    }
    std::vector<int> PlaneKinds() {
        std::vector<int> out;
        for (CPlane* c = p->ShopST.ShopPlaneList; c; c = c->pNext) out.push_back(c->pKind->NameNo);
        return out;
    }
    std::vector<float> StandZ() {
        std::vector<float> z;
        for (COnObject_NoMove* s = p->pOnObjectNMList; s; s = s->pNext) z.push_back(s->WorldMatrix.m[3][2]);
        return z;
    }
    // Gives -1 when no plane is selected, which matches none of the stock kinds used here.
    int CurrentKind() { return p->ShopST.ShopCurrentPlane ? p->ShopST.ShopCurrentPlane->pKind->NameNo : -1; }
};

TEST_F(Shop, OpeningBuildsOnePlaneAndStandPerStockEntryBetweenFiveStandsEachSide) {
    Open();
    EXPECT_EQ(PlaneKinds(), (std::vector<int>{1, 2, 4, 5, 6, 9, 10, 11}));
    // Stock slot n stands at z = (n - 1) * 60, so eight entries reach from 0 to 420. Five bare
    // stands on each side extend the stands from -300 to 720, 18 in all.
    EXPECT_EQ(PlaneZ(), (std::vector<float>{0, 60, 120, 180, 240, 300, 360, 420}));
    EXPECT_EQ(p->ShopST.ShopPlaneList->WorldMatrix.m[3][1], 2.0f);
    std::vector<float> stands{-300, -240, -180, -120, -60, 0, 60, 120, 180, 240, 300, 360, 420,
                              480, 540, 600, 660, 720};
    EXPECT_EQ(StandZ(), stands);
    // One more than the eight stock entries.
    EXPECT_EQ(p->ShopST.ShopRowCount, 9);
    EXPECT_EQ(CurrentKind(), 1);
    EXPECT_EQ(a->FieldOfView, 3.1415927f / 16);
    EXPECT_EQ(a->CameraEye, (dx::Vec3{20000, 30000, 10000}));
}

// The comparison is strict: money equal to the price does not buy, half a unit more does.
TEST_F(Shop, ABuyNeedsMoreMoneyThanThePrice) {
    const float price = Price(1);
    struct Case {
        double money;
        bool bought;
    } cases[] = {{price + 0.5, true}, {price, false}, {price - 1, false}, {-100, false}};
    for (const Case& c : cases) {
        Open();
        p->Money = c.money;
        k.KeyDecide = 1;
        Frame();
        // The press is used up even when the buy is refused.
        EXPECT_EQ(k.KeyDecide, 2);
        EXPECT_EQ(p->ShopStockList[0], c.bought ? 7 : 8) << c.money;
        EXPECT_DOUBLE_EQ(p->Money, c.bought ? c.money - price : c.money) << c.money;
        // A bought kind is put in by its number, not at the end: 1 lands between 0 and 3.
        EXPECT_EQ(ListOf(p->OwnedPlaneList), c.bought ? (std::vector<int>{3, 0, 1, 3})
                                                      : (std::vector<int>{2, 0, 3}))
            << c.money;
        EXPECT_EQ(p->MainFlag, 200);
        // The planes must be gone before Reset frees the kind records they point at.
        ShopBuy_Release(p, a);
        Reset();
    }
}

TEST_F(Shop, BuyingAMiddleEntryClosesTheRowAndSelectsTheNextPlane) {
    Open();
    p->Money = 1e6;
    // The cursor is a stock slot and counts from 1, because slot 0 is the count. Writing it
    // directly does not move the selection, so Shop_ChagePlane has to follow.
    p->ShopST.ShopCursor = 3;  // kind 4
    Shop_ChagePlane(device.get(), p);
    EXPECT_EQ(ShopBuy_Buy(p, a), 0);
    EXPECT_EQ(ListOf(p->OwnedPlaneList), (std::vector<int>{3, 0, 3, 4}));
    EXPECT_EQ(ListOf(p->ShopStockList), (std::vector<int>{7, 1, 2, 5, 6, 9, 10, 11}));
    EXPECT_EQ(PlaneKinds(), (std::vector<int>{1, 2, 5, 6, 9, 10, 11}));
    // The planes behind the gap each move up by 60: kind 5 goes from 180 to 120.
    EXPECT_EQ(PlaneZ(), (std::vector<float>{0, 60, 120, 180, 240, 300, 360}));
    // Both matrices must move together, or the plane would have two different places in the row.
    for (CPlane* c = p->ShopST.ShopPlaneList; c; c = c->pNext)
        EXPECT_EQ(c->WorkMatrix.m[3][2], c->WorldMatrix.m[3][2]);
    // The cursor keeps its slot. Kind 5 has moved into slot 3, so the next plane becomes the
    // selected one.
    EXPECT_EQ(p->ShopST.ShopCursor, 3);
    EXPECT_EQ(CurrentKind(), 5);
    EXPECT_EQ(StandZ().size(), 17u);
    EXPECT_EQ(StandZ().back(), 660.0f);  // the far end shortens
    EXPECT_EQ(p->ShopST.ShopRowCount, 9);  // the lights keep the opening's length
    // The charge is the whole part of the price.
    EXPECT_DOUBLE_EQ(p->Money, 1e6 - std::trunc(Price(4)));
}

// Slot 8 no longer exists after this buy, so the cursor wraps to 1 instead of staying put as it
// does in the middle of the row.
TEST_F(Shop, BuyingTheLastEntrySelectsTheFirstAndTheCameraGlidesBack) {
    Open();
    p->Money = 1e6;
    p->ShopST.ShopCursor = 8;
    Shop_ChagePlane(device.get(), p);
    // The camera closes in by a fraction per frame, so it needs many frames to come within 0.5 of
    // the last plane at 420.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(a->CameraTarget.z, 420.0f, 0.5f);
    k.KeyDecide = 1;
    Frame();
    EXPECT_EQ(p->ShopST.ShopCursor, 1);
    EXPECT_EQ(CurrentKind(), 1);
    const float before = a->CameraTarget.z;
    Frame();
    EXPECT_LT(a->CameraTarget.z, before);
    // Each frame covers 2/60 of the distance left to the plane at z 0; from 420 the step would be
    // 14.
    EXPECT_NEAR(a->CameraTarget.z, before - (before - 0.0f) * 2 / 60, 0.05f);
}

// With the stock empty there is no plane left to show, so the frame ends before it presents.
TEST_F(Shop, BuyingTheOnlyPlaneLeftEndsTheShopWithoutDrawing) {
    SetList(p->ShopStockList, {9});
    Open();
    p->Money = 1e6;
    const uint32_t presents = nullgfx::PresentCount();
    k.KeyDecide = 1;
    Frame();
    EXPECT_EQ(p->MainFlag, 201);
    // No cancel was pressed; the empty shop leaves with the same flag and key state that a cancel
    // produces.
    EXPECT_EQ(k.KeyCancel, 2);
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_EQ(p->ShopStockList[1], NONE_777);
    EXPECT_EQ(p->ShopStockList[0], 0);
    EXPECT_EQ(ListOf(p->OwnedPlaneList), (std::vector<int>{3, 0, 3, 9}));
}

// Kind 3 is already owned. The sale goes through, the stock drops to {5}, and the owned list stays
// at two entries with no duplicate.
TEST_F(Shop, AnOwnedKindInTheStockIsChargedAndRemovedButNotOwnedTwice) {
    SetList(p->ShopStockList, {3, 5});
    Open();
    p->Money = 1e6;
    EXPECT_EQ(ShopBuy_Buy(p, a), 0);
    EXPECT_EQ(ListOf(p->OwnedPlaneList), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(ListOf(p->ShopStockList), (std::vector<int>{1, 5}));
    EXPECT_DOUBLE_EQ(p->Money, 1e6 - std::trunc(Price(3)));
}

// Kind 40 has no record, so it gets a stock slot but no plane. With the cursor on it the current
// plane is still kind 2, and a buy that went by the plane alone would sell kind 2 by mistake.
TEST_F(Shop, AStockKindOutsideTheTableIsNotSold) {
    SetList(p->ShopStockList, {2, 40});  // edited save data
    Open();
    EXPECT_EQ(PlaneKinds(), (std::vector<int>{2}));
    p->Money = 1e6;
    k.KeyRight = 1;
    Frame();
    EXPECT_EQ(p->ShopST.ShopCursor, 2);
    EXPECT_EQ(CurrentKind(), 2);  // no plane of its own: the view stays
    k.KeyDecide = 1;
    Frame();
    EXPECT_DOUBLE_EQ(p->Money, 1e6);
    EXPECT_EQ(ListOf(p->ShopStockList), (std::vector<int>{2, 2, 40}));
    EXPECT_EQ(p->MainFlag, 200);
}

// Slot and plane order differ here: kind 5 is the first plane but stock slot 2. The buy must take
// out slot 2 and leave 40 alone.
TEST_F(Shop, ABuyBehindAnUnknownStockKindRemovesItsOwnEntry) {
    SetList(p->ShopStockList, {40, 5, 9});  // the first entry has no plane
    Open();
    EXPECT_EQ(PlaneKinds(), (std::vector<int>{5, 9}));
    // The z follows the stock slot, not the place in the plane list, so the slot of kind 40 stays
    // empty at 0.
    EXPECT_EQ(PlaneZ(), (std::vector<float>{60, 120}));
    p->Money = 1e6;
    p->ShopST.ShopCursor = 2;
    Shop_ChagePlane(device.get(), p);
    EXPECT_EQ(ShopBuy_Buy(p, a), 0);
    EXPECT_EQ(ListOf(p->ShopStockList), (std::vector<int>{2, 40, 9}));
    EXPECT_EQ(PlaneKinds(), (std::vector<int>{9}));
    // Kind 9 moves from slot 3 to slot 2, hence from 120 to 60, and not to the empty place at 0.
    EXPECT_EQ(PlaneZ(), (std::vector<float>{60}));
    EXPECT_EQ(ListOf(p->OwnedPlaneList), (std::vector<int>{3, 0, 3, 5}));
}

TEST_F(Shop, ABuyThatTheOwnedListCannotHoldIsRefused) {
    // Edited save data: an owned list with room for no further kind (38 entries and its end).
    p->OwnedPlaneList[0] = PLANE_KIND_LIST_SIZE - 2;
    for (int i = 1; i <= PLANE_KIND_LIST_SIZE - 2; ++i) p->OwnedPlaneList[i] = 0;
    p->OwnedPlaneList[PLANE_KIND_LIST_SIZE - 1] = NONE_777;
    Open();
    p->Money = 1e6;
    k.KeyDecide = 1;
    Frame();
    // A refusal is complete: no charge, the stock still at eight. The owned list keeps its count
    // and its end mark in the last slot, which one more kind would have pushed out of the array.
    EXPECT_DOUBLE_EQ(p->Money, 1e6);
    EXPECT_EQ(p->ShopStockList[0], 8);
    EXPECT_EQ(p->OwnedPlaneList[0], PLANE_KIND_LIST_SIZE - 2);
    EXPECT_EQ(p->OwnedPlaneList[PLANE_KIND_LIST_SIZE - 1], NONE_777);
}

TEST_F(Shop, KeysWrapTheCursorSwitchTheButtonAndLeave) {
    Open();
    // Each row builds on the state the one before left. Up and down both switch between the two
    // buttons: down leads from 1 to 0 in the fifth row and from 0 to 1 in the sixth. There, down
    // and decide arrive in one frame, so the button must change before the decide is looked at.
    struct Step {
        int up, down, left, right, cancel, decide;
        int cursor, button, flag;
    } steps[] = {
        {0, 0, 1, 0, 0, 0, 8, 0, 200},  // left on the first: the last
        {0, 0, 0, 1, 0, 0, 1, 0, 200},  // right on the last: the first
        {0, 0, 0, 1, 0, 0, 2, 0, 200},
        {1, 0, 0, 0, 0, 0, 2, 1, 200},  // up: quit
        {0, 1, 0, 0, 0, 0, 2, 0, 200},  // down: buy again
        {0, 1, 0, 0, 0, 1, 2, 1, 201},  // quit chosen and decided
    };
    for (const Step& s : steps) {
        // Starts each step without the used-up values of the last one.
        k = keyflag{};
        k.KeyUp = s.up;
        k.KeyDown = s.down;
        k.KeyLeft = s.left;
        k.KeyRight = s.right;
        k.KeyCancel = s.cancel;
        k.KeyDecide = s.decide;
        Frame();
        EXPECT_EQ(p->ShopST.ShopCursor, s.cursor);
        EXPECT_EQ(p->ShopST.ShopButton, s.button);
        EXPECT_EQ(p->MainFlag, s.flag);
        // Ties the selected plane to the cursor; a cursor that moved without its plane would fail
        // here.
        EXPECT_EQ(CurrentKind(), p->ShopStockList[s.cursor]);
    }
    // The last step left the shop, so the flag is put back before cancel is tried as a way out of
    // its own.
    p->MainFlag = 200;
    k = keyflag{};
    k.KeyCancel = 1;
    Frame();
    EXPECT_EQ(p->MainFlag, 201);
    EXPECT_EQ(k.KeyCancel, 2);
}

TEST_F(Shop, RatingsEaseTowardsTheSelectedKindAndSnapWhenClose) {
    Open();
    const STPlaneKindDiffSt* kind = STPlaneKindDiffSt_Find(p, 1);
    Frame();
    // A rating starts at 0 and covers 2.8/60 of the remaining gap per frame, so the first frame
    // gives speed * 2.8 / 60.
    EXPECT_FLOAT_EQ(p->ShopST.ShopRating[0], kind->PlaneSelect_Speed * 2.8f / 60.0f);
    int frames = 1;
    // Compares exactly on purpose. Easing alone leaves about 1% of the gap after 97 frames and
    // keeps creeping, so the loop ends in time only if the value snaps to its target.
    while (p->ShopST.ShopRating[0] != static_cast<float>(kind->PlaneSelect_Speed) && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 400);
    EXPECT_EQ(p->ShopST.ShopRating[4], static_cast<float>(kind->PlaneSelect_Def));
    // The orbit phases run on and wrap into 0..360.
    EXPECT_NEAR(p->ShopST.ShopYaw, 360.0f - 0.25f * static_cast<float>(frames), 0.01f);
}

TEST_F(Shop, TheFiguresShowMoneyPriceAndBalanceInTheirColours) {
    Open();
    const int64_t price = static_cast<int64_t>(Price(1));
    // Figures are shown as whole numbers without a sign: 1234.9 over the price reads as 1234, and
    // the balance is the distance between money and price. Colour carries the rest. A balance of 0
    // is red because equal money does not buy.
    struct Case {
        double money;
        int64_t shownMoney, balance;
        bool moneyRed, balanceRed;
    } cases[] = {
        {price + 1234.9, price + 1234, 1234, false, false},
        {static_cast<double>(price), price, 0, false, true},  // equal: 0 in red
        {100, 100, price - 100, false, true},
        {-250, 250, price + 250, true, true},  // a debt: its amount in red
    };
    for (const Case& c : cases) {
        p->Money = c.money;
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
        ShopBuy_Render(device.get(), p, a);
        nullgfx::SetRecording(false);
        // The ten-digit lines, by their y: the digits and the colour of each line.
        auto line = [&](float y, bool* red) {
            int64_t digit[10] = {};
            int n = 0;
            for (const Record& r : nullgfx::Log()) {
                // Keeps only the 2-D draws, whose vertices are already in screen coordinates; the
                // planes and stands are in the log too.
                if (r.kind != Record::Draw || r.fvf != gfx::FVF_VERTEXRHW) continue;
                auto q = nullgfx::RhwVertices(r);
                // A line is known by its exact y. Its ten digits sit 12 apart from x 397 to 505,
                // which separates them from other pictures at that height.
                if (q[0].y != y || q[0].x < 397 || q[0].x > 505) continue;
                const long place = std::lround((q[0].x - 397) / 12);  // 0: the most significant
                // Reads the digit back from the texture: glyphs are 12 texels wide in a 512 wide
                // picture, starting at 5. Texel 89 gives (89 - 5) / 12 = 7.
                digit[place] = std::lround((q[0].u * 512 - 5) / 12);
                *red = q[0].color == dx::ColorValue(0.6f, 0.2f, 0.2f, 0.9f);
                ++n;
            }
            // Leading zeros are drawn as well, so a line always has ten digits; fewer or more
            // means the filter or the layout has changed.
            EXPECT_EQ(n, 10) << y;
            // Builds the number by place, so the order in which the digits were drawn does not
            // matter.
            int64_t v = 0;
            for (int64_t d : digit) v = v * 10 + d;
            return v;
        };
        bool red = false;
        EXPECT_EQ(line(395, &red), c.shownMoney) << c.money;
        EXPECT_EQ(red, c.moneyRed) << c.money;
        EXPECT_EQ(line(420, &red), price) << c.money;
        EXPECT_EQ(line(445, &red), c.balance) << c.money;
        EXPECT_EQ(red, c.balanceRed) << c.money;
    }
}

// The chart is centred on (150, 408) with radius 60. Corner i lies 72 * i degrees from straight
// up, turning towards smaller x, and a rating scales its own corner's radius.
TEST_F(Shop, TheRatingChartReachesThePentagonAtOneHundred) {
    Open();
    // The ratings are set directly and drawn without a Frame, which would ease them towards the
    // selected kind.
    for (float& r : p->ShopST.ShopRating) r = 100.0f;
    p->ShopST.ShopRating[2] = 50.0f;
    nullgfx::ClearLog();
    nullgfx::SetRecording(true);
    ShopBuy_Render(device.get(), p, a);
    nullgfx::SetRecording(false);
    std::vector<std::vector<nullgfx::RhwVertex>> fans;
    // The first six fans are the pentagon and then five triangles, so triangle i is fans[i + 1].
    for (const Record& r : nullgfx::Log())
        if (r.kind == Record::Draw && r.fvf == gfx::FVF_VERTEXRHW && fans.size() < 6)
            fans.push_back(nullgfx::RhwVertices(r));
    ASSERT_EQ(fans.size(), 6u);
    ASSERT_EQ(fans[0].size(), 5u);  // the background pentagon
    EXPECT_NEAR(fans[0][0].x, 150, 1e-3);
    EXPECT_NEAR(fans[0][0].y, 348, 1e-3);  // first corner straight up
    EXPECT_NEAR(fans[0][1].x, 150 - 60 * std::sin(72 * 3.14159265 / 180), 1e-3);
    // Triangle 1 (mobility to air attack): air attack at half the radius.
    EXPECT_NEAR(fans[2][1].x, fans[0][1].x, 1e-3);
    // Rating 50 means radius 30 at 144 degrees, so the corner is near (132.37, 432.27).
    EXPECT_NEAR(fans[2][2].x, 150 - 30 * std::sin(144 * 3.14159265 / 180), 1e-3);
    EXPECT_NEAR(fans[2][2].y, 408 - 30 * std::cos(144 * 3.14159265 / 180), 1e-3);
}

// Gives the float's bit pattern, so the golden file notices a change in the last bit that rounded
// decimals would hide. memcpy reads the bits without breaking the aliasing rules.
std::string Hex(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    char b[16];
    std::snprintf(b, sizeof b, "%08x", u);
    return b;
}

// The 2-D layer of one frame (chart, panels, buttons, figures, name frame and plate) as a
// golden draw list. TIRVANE_RECORD_GOLDEN=1 writes tests/golden/shop_overlay.txt anew.
TEST_F(Shop, GoldenOverlay) {
    Open();
    p->Money = 12345.6;
    p->ShopST.ShopCursor = 2;  // kind 2
    Shop_ChagePlane(device.get(), p);
    // Fixed ratings, money, cursor and button make the drawing repeatable. The uneven values give
    // each chart corner a different radius.
    const float ratings[5] = {80, 64.5f, 99.9f, 20, 100};
    for (int i = 0; i < 5; ++i) p->ShopST.ShopRating[i] = ratings[i];
    p->ShopST.ShopButton = 1;
    uint32_t px = 0xFFFFFFFFu;
    const uint32_t* levels[1] = {&px};
    ST_Shop& shop = p->ShopST;
    // One-pixel textures are enough, because the list records which texture a draw uses and where,
    // not its pixels.
    shop.ShopTexture = device->CreateTexture({1, 1, 1, levels});
    shop.ShopNameFrameTexture = device->CreateTexture({1, 1, 1, levels});
    shop.ShopPlaneNameTexture = device->CreateTexture({1, 1, 1, levels});
    // Ids depend on what was created before, so the list names the pictures instead and calls
    // unknown ones "other".
    const std::map<uint32_t, std::string> names = {{shop.ShopTexture->Id(), "Shop01"},
                                                   {shop.ShopNameFrameTexture->Id(), "NameFrame"},
                                                   {shop.ShopPlaneNameTexture->Id(), "PlaneNames"}};
    nullsys::SetTime(100100);  // quit button lit, no flash of the runway lights
    nullgfx::ClearLog();
    nullgfx::SetRecording(true);
    ShopBuy_Render(device.get(), p, a);
    nullgfx::SetRecording(false);
    std::ostringstream out;
    for (const Record& r : nullgfx::Log()) {
        if (r.kind != Record::Draw || r.fvf != gfx::FVF_VERTEXRHW) continue;
        const auto name = names.find(r.texture[0]);
        out << "draw fan " << r.primCount << " " << (name == names.end() ? "other" : name->second) << "\n";
        for (const auto& v : nullgfx::RhwVertices(r)) {
            char b[160];
            // The hex columns hold the exact values; the decimals after # are for reading a diff,
            // with u and v in texels.
            std::snprintf(b, sizeof b, "  %s %s %s %s %08x  # %.2f %.2f %.2f %.2f\n", Hex(v.x).c_str(),
                          Hex(v.y).c_str(), Hex(v.u).c_str(), Hex(v.v).c_str(), v.color, v.x, v.y,
                          v.u * 512, v.v * 512);
            out << b;
        }
    }
    const std::string path = std::string(TIRVANE_GOLDEN) + "/shop_overlay.txt";
    // Only the value 1 records. The run then counts as skipped, so a freshly written file cannot
    // pass for a successful comparison.
    if (const char* rec = std::getenv("TIRVANE_RECORD_GOLDEN"); rec && std::string(rec) == "1") {
        std::ofstream(path) << out.str();
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden at " << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(out.str(), want.str());
    shop.ShopPlaneNameTexture->Release();
    shop.ShopPlaneNameTexture = nullptr;  // the frame's two pictures go with the release
}

TEST_F(Shop, ReleaseEmptiesTheSceneAndRestoresTheView) {
    Open();
    ShopBuy_Release(p, a);
    EXPECT_EQ(p->ShopST.ShopPlaneList, nullptr);
    EXPECT_EQ(p->ShopST.ShopCurrentPlane, nullptr);
    EXPECT_EQ(p->pOnObjectNMList, nullptr);
    // Opening narrowed the view to pi / 16; the release brings it back to pi / 4.
    EXPECT_EQ(a->FieldOfView, 0.7853982f);
}

}  // namespace

namespace {

TEST(ShopPictures, OpeningLoadsBothPicturesWithMeshesAndClosingLeavesNothing) {
    // The data files are found relative to the working directory, which belongs to the whole
    // process. It is saved here and restored at the end for the tests that follow.
    char saved[PATH_MAX] = {};
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    nullsys::ResetAll();
    auto device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    MainSystem_Initialize(nullptr, p);
    CXFile_Initialize(device.get(), p);
    STPlaneKindDiffSt_Initialize_Main(p);
    STOnObjectNMKindDiffSt_Initialize_Main(p);
    // Counted after the meshes and kind tables are loaded, so only textures that opening the shop
    // adds can make a difference at the end.
    const uint32_t before = nullgfx::LiveTextureCount();
    ShopBuy_Initialize(device.get(), p, a);
    ASSERT_NE(p->ShopST.ShopTexture, nullptr);
    ASSERT_NE(p->ShopST.ShopNameFrameTexture, nullptr);
    EXPECT_EQ(p->ShopST.ShopTexture->Width(), 512u);
    EXPECT_EQ(p->ShopST.ShopNameFrameTexture->Height(), 64u);
    EXPECT_NE(p->ShopST.ShopPlaneList->lpX, nullptr);
    EXPECT_NE(p->pOnObjectNMList->lpX, nullptr);
    keyflag k{};
    ShopBuy_Main(device.get(), p, a, &k);  // one whole frame with the real meshes
    ShopBuy_Release(p, a);
    EXPECT_EQ(nullgfx::LiveTextureCount(), before);
    Release_STPlaneKindDiffSt(p);
    Release_STOnObjectNMKindDiffSt(p);
    Release_CXFile(p);
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
    ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
