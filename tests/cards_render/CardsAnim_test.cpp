// Tests of the card animation on the injected frame time: the timed deal, moves together and one after another,
// the overall speed, turning over, re-laying, swapping, inserting, custom animations, callbacks and sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "CardsTestKit.h"
#include "EngMain.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "LogCapture.h"

namespace {

// A frame time that adds up without rounding.
const float kFrame = 1.0f / 64.0f;

// One shared list for all callbacks, so a test can check their order relative to each other as
// well as their number.
struct Events {
    std::vector<std::string> log;
};

void Finished(int slot, void* user) { ((Events*)user)->log.push_back("finished " + std::to_string(slot)); }
void PostFinished(int slot, void* user) { ((Events*)user)->log.push_back("post " + std::to_string(slot)); }
void EndOrCancel(int slot, void* user) { ((Events*)user)->log.push_back("end-or-cancel " + std::to_string(slot)); }
// Whatever is not a start is logged as an end; the ended flag itself is not read.
void Any(int slot, char started, char ended, void* user) {
    ((Events*)user)->log.push_back(std::string(started ? "started " : "ended ") + std::to_string(slot));
}
void Sound(int sound, void* user) { ((Events*)user)->log.push_back("sound " + std::to_string(sound)); }
void SoundArgs(int sound, int type, CardsAnimCard* card, char start, void* user) {
    ((Events*)user)->log.push_back(std::string(start ? "start " : "end ") + std::to_string(sound));
}

// Gives each test a manager with a full stacked deck of 52 and two empty groups, a fanned hand and
// a centred row. Time passes only through AnimTick, by a fixed step, which lets tests count frames
// exactly.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        // Despite its name, this global holds the length of a frame in seconds. It is shared by
        // the whole program, so the old value is kept here and put back in TearDown.
        saved_frame_ = eng_main_frames_per_second;
        eng_main_frames_per_second = kFrame;
        cards_ = std::make_unique<Cards>(FakeGame());
        cards_->SetCardModelDimensionsForGame(5.8f, 8.12f, 0.05f, 0, 0, 0);
        deck_ = std::make_unique<CardGroup>(cards_.get(), "deck");
        hand_ = std::make_unique<CardGroup>(cards_.get(), "hand");
        row_ = std::make_unique<CardGroup>(cards_.get(), "row");
        ASSERT_EQ(1, deck_->Setup(cards_.get(), "deck", 52, 52, 0, 1, 0, 0, 0, 1, CARDS_ALIGN_STACKED, 52, 0, 0, 0, 0, 1,
                                  -1, -1));
        ASSERT_EQ(1, hand_->Setup(cards_.get(), "hand", 52, 0, 1, 1, 0, -20, 0, 1, CARDS_ALIGN_HAND_FAN, 13, 0, 0, 0, 0, 0,
                                  -1, -1));
        ASSERT_EQ(1, row_->Setup(cards_.get(), "row", 52, 0, 1, 1, 0, 20, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 4, 0.5f, 0,
                                 0.5f, 0, 0, -1, -1));
    }
    void TearDown() override { eng_main_frames_per_second = saved_frame_; }

    // Ticks until the slot ends (bounded); the number of frames it took.
    int RunUntilIdle(int slot, int limit = 20000) {
        int frames = 0;
        // The limit keeps an animation that does not end from hanging the test; the limit itself
        // is then returned. AnimTick takes no slot, so other running slots move on as well.
        while (cards_->AnimIsOn(slot) && frames < limit) {
            cards_->AnimTick();
            frames++;
        }
        return frames;
    }

    float saved_frame_ = 0;
    // Declared before the groups because members are destroyed in reverse order: the groups, which
    // were given this manager's address, go first.
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<CardGroup> deck_, hand_, row_;
    Events events_;
};

TEST_F(AnimTest, TheDealStartsEachCardOnTheTimerAndLandsItAfterItsFlight) {
    // Four starts per second, so a card leaves every 0.25 s. At speed 0.5 a flight takes 2 s, and
    // several cards are in the air at once.
    cards_->AnimSetMoveOneByOneTimeSpeedMult(4);
    cards_->SetAnimationSetupNumber(1);
    ASSERT_EQ(1, cards_->AnimMoveCardsFromGroupToGroup(52, 1, 1, 0, deck_.get(), hand_.get(), -1, 1, 0.5f, Finished,
                                                       &events_, 0));
    std::vector<float> landed;
    // Counting starts at 1 because one frame has passed once the first tick returns. The bound of
    // 2000 frames is about 31 s, twice what the deal needs.
    for (int frame = 1; cards_->AnimIsOn(1) && frame < 2000; frame++) {
        cards_->AnimTick();
        // A loop and not a single check, so that cards landing in the same frame would each get
        // their time.
        while ((int)landed.size() < hand_->GetNumCards()) {
            landed.push_back(frame * kFrame);
        }
    }
    ASSERT_EQ(52u, landed.size());
    for (int i = 0; i < 52; i++) {
        // Card i starts (i + 1) / 4 s after the start and flies 2 s.
        EXPECT_NEAR((i + 1) / 4.0f + 2.0f, landed[i], kFrame + 1e-4f) << "card " << i;
    }
    // The last card starts at 52 / 4 = 13 s and flies 2 s. Landings can fall only on a tick, hence
    // the tolerance of one frame.
    EXPECT_NEAR(15.0f, landed.back(), kFrame + 1e-4f);
    EXPECT_EQ(0, deck_->GetNumCards());
    // The top card of the deck went first, face up as asked.
    EXPECT_TRUE(hand_->GetCard(0)->face_up);
    // The callback belongs to the deal as a whole: it comes once for 52 cards, with the slot
    // number chosen above.
    EXPECT_EQ(std::vector<std::string>{"finished 1"}, events_.log);
}

TEST_F(AnimTest, WithoutADrawingDeviceNothingIsPickedOrDrawn) {
    float x = 7, y = 7;
    // A failed pick returns 0 and leaves the caller's x as it was.
    EXPECT_EQ(0, cards_->Get3dPointUnderCursor(10, 10, 0, &x, &y));
    EXPECT_EQ(7, x);
    ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, nullptr, nullptr, 0));
    cards_->AnimTick();
    // Drawing is called with a card in flight, and must return without touching the animation,
    // which then still runs to its end.
    cards_->AnimRender();
    cards_->RenderCardGroup(row_.get());
    EXPECT_EQ(1, RunUntilIdle(0) > 0);
}

TEST_F(AnimTest, TheOverallSpeedScalesEveryStepEvenInFlight) {
    float speed = 1.0f;
    // The manager keeps the address and reads the value as it ticks, so later writes to speed take
    // effect without another call.
    cards_->AnimRegisterOverallSpeedVariable(&speed);
    ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, nullptr, nullptr, 0));
    // The first tick does not advance the flight; 64 steps of 1/64 follow, which makes 65.
    EXPECT_EQ(65, RunUntilIdle(0));
    // Half way through, the variable is halved: the second half takes twice as long.
    ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, nullptr, nullptr, 0));
    // After 33 ticks the card has made 32 steps and stands at 0.5. At half speed a step is 1/128,
    // so the other half takes 64 more ticks.
    for (int i = 0; i < 33; i++) cards_->AnimTick();
    speed = 0.5f;
    EXPECT_EQ(64, RunUntilIdle(0));
    // Null brings the speed back to 1, although the variable still says 0.5. It also detaches the
    // local variable, which goes out of scope before the fixture destroys the manager.
    cards_->AnimRegisterOverallSpeedVariable(nullptr);
    EXPECT_EQ(1.0f, cards_->AnimGetOverallSpeed());
}

TEST_F(AnimTest, AFaceDownCardTurnsOverWhileItRises) {
    struct Case {
        char turn_dir;
        float rot_y_half_way;
    };
    // Both angles are a quarter turn away from pi, on opposite sides: 1.5 pi for direction 0 and
    // 0.5 pi for direction 1.
    const Case cases[] = {{0, 3.14159265f * 1.5f}, {1, 3.14159265f * 0.5f}};
    for (const Case& c : cases) {
        // The direction is read from the group the card leaves, so it is set on the deck before
        // the move is set up.
        deck_->GetSettingsForEdit()->turn_dir = c.turn_dir;
        ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, nullptr, nullptr, 0));
        for (int i = 0; i < 33; i++) cards_->AnimTick();
        const CardsAnimCard* flying = &cards_->AnimGetSlot(0)->cards[0];
        ASSERT_NEAR(0.5f, flying->t, 1e-5f);
        // At t = 0.5 the card is edge on, which is where the two directions differ most clearly.
        EXPECT_NEAR(c.rot_y_half_way, flying->rot_cur.y, 1e-4f) << "turn direction " << (int)c.turn_dir;
        // Lifted by (z difference + 3) at the top of its arc.
        const float dz = flying->pos_end.z - flying->pos_start.z;
        EXPECT_NEAR(flying->pos_start.z + dz * 0.5f + (dz + 3.0f), flying->pos_cur.z, 1e-4f);
        EXPECT_TRUE(flying->drawn.turning);
        // The card has to land before the next case, since a slot that is still running refuses a
        // new animation.
        RunUntilIdle(0);
    }
    EXPECT_TRUE(row_->GetCard(1)->face_up);
}

TEST_F(AnimTest, SetUpsRefuseWhatTheyCannotDo) {
    struct Case {
        const char* what;
        std::function<char(Cards*, CardGroup*, CardGroup*)> call;
        const char* message;
    };
    // Each entry makes one call with the manager, the deck and the row. The row is empty, so
    // taking three cards from it or swapping its cards 0 and 4 is out of range, and the deck is
    // stacked, which swapping does not support.
    const std::vector<Case> cases = {
        {"subset in flight", [](Cards* c, CardGroup*, CardGroup*) { return c->AnimMoveCardsBetweenGroupsBegin(4, 2, 1, nullptr, nullptr); },
         "Moving subset of cards not supported"},
        {"no cards", [](Cards* c, CardGroup*, CardGroup*) { return c->AnimMoveCardsBetweenGroupsBegin(0, 1, 1, nullptr, nullptr); },
         "Invalid num cards or speed"},
        {"add unprepared", [](Cards* c, CardGroup* d, CardGroup* r) { return c->AnimMoveCardsBetweenGroupsAddCard(d, 0, r, -1, 1, 0); },
         "Not prepared"},
        {"end unprepared", [](Cards* c, CardGroup*, CardGroup*) { return c->AnimMoveCardsBetweenGroupsEnd(0); }, "Not prepared"},
        {"no target", [](Cards* c, CardGroup* d, CardGroup*) { return c->AnimMoveCardsFromGroupToGroup(1, 1, 0, d, nullptr, 1, 1, nullptr, nullptr, 0); },
         "Invalid \"to\" cards (1)"},
        {"too many from", [](Cards* c, CardGroup*, CardGroup* r) { return c->AnimMoveCardsFromGroupToGroup(3, 1, 0, r, r, 1, 1, nullptr, nullptr, 0); },
         "Invalid from cards"},
        {"swap out of range", [](Cards* c, CardGroup*, CardGroup* r) { return c->AnimSwapTwoCardsInAGroup(r, 0, 4, 1, nullptr, nullptr, 0); },
         "Invalid Parameters"},
        {"swap in a stack", [](Cards* c, CardGroup* d, CardGroup*) { return c->AnimSwapTwoCardsInAGroup(d, 0, 1, 1, nullptr, nullptr, 0); },
         "Not supported for that alignment"},
        {"insert into itself", [](Cards* c, CardGroup* d, CardGroup*) { return c->AnimInsertCardFromGroupIntoGroup(d, -1, d, 0, 1, 1, nullptr, nullptr); },
         "Groups must be different"},
        {"custom without cards", [](Cards* c, CardGroup*, CardGroup*) { return c->SetupCustomAnimation(0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); },
         "Invalid num cards 0"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check for a later one.
        ResetLogForTest();
        EXPECT_EQ(0, c.call(cards_.get(), deck_.get(), row_.get())) << c.what;
        EXPECT_TRUE(LogContains(c.message)) << c.what;
        // A refused set-up must leave its slot idle, or the following cases would be turned away
        // for another reason.
        EXPECT_FALSE(cards_->AnimAreAnyAnimsOn()) << c.what;
    }
    cards_->SetAnimationSetupNumber(7);
    EXPECT_TRUE(LogContains("Bad animation number 7"));
}

TEST_F(AnimTest, BeginAddEndCountsItsCards) {
    // The first number is how many cards will be added and the second how many fly together. All
    // of them or one at a time are accepted; 4 with 2 is refused in the test above.
    ASSERT_EQ(1, cards_->AnimMoveCardsBetweenGroupsBegin(4, 4, 1.0f, Finished, &events_));
    for (int i = 0; i < 4; i++) {
        // Adding does not take the card out of the deck, so the index has to count down from the
        // top: 51, 50, 49, 48.
        ASSERT_EQ(1, cards_->AnimMoveCardsBetweenGroupsAddCard(deck_.get(), 51 - i, row_.get(), i, 1, 0));
    }
    // The refused fifth card does not spoil the set-up: End still succeeds with the four
    // announced.
    EXPECT_EQ(0, cards_->AnimMoveCardsBetweenGroupsAddCard(deck_.get(), 40, row_.get(), 4, 1, 0));
    EXPECT_TRUE(LogContains("Too many cards being added (5)"));
    ASSERT_EQ(1, cards_->AnimMoveCardsBetweenGroupsEnd(0));
    // Together: all four land in the same frame, in the order given.
    const Card top = *deck_->GetCard(51);
    int frames = 0;
    while (cards_->AnimIsOn(0) && frames < 500) {
        // Checked before every tick: the row goes from 0 to 4 cards with nothing in between.
        EXPECT_TRUE(row_->GetNumCards() == 0 || row_->GetNumCards() == 4);
        cards_->AnimTick();
        frames++;
    }
    EXPECT_EQ(4, row_->GetNumCards());
    EXPECT_EQ(48, deck_->GetNumCards());
    EXPECT_TRUE(row_->GetCard(0)->Is(top.suit, top.rank));

    ResetLogForTest();
    ASSERT_EQ(1, cards_->AnimMoveCardsBetweenGroupsBegin(4, 1, 1.0f, nullptr, nullptr));
    for (int i = 0; i < 3; i++) {
        // The deck is down to 48 cards, so its top index is now 47. Three cards are added where
        // four were announced, and End refuses.
        ASSERT_EQ(1, cards_->AnimMoveCardsBetweenGroupsAddCard(deck_.get(), 47 - i, hand_.get(), -1, 1, 0));
    }
    EXPECT_EQ(0, cards_->AnimMoveCardsBetweenGroupsEnd(0));
    EXPECT_TRUE(LogContains("Incorrect number of cards added"));
}

TEST_F(AnimTest, ARunningSlotRefusesANewAnimationAndGoesOn) {
    ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, Finished, &events_, 0));
    cards_->AnimTick();
    // The refusal must not disturb the flight under way, whose callback is still expected at the
    // end of the test.
    EXPECT_EQ(0, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, nullptr, nullptr, 0));
    EXPECT_TRUE(LogContains("Animation already on"));
    // Another slot is free.
    cards_->SetAnimationSetupNumber(2);
    EXPECT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), hand_.get(), 1, 1.0f, nullptr, nullptr, 0));
    // Each tick also moves slot 2, so both flights progress during this first wait.
    RunUntilIdle(0);
    RunUntilIdle(2);
    EXPECT_EQ(1, row_->GetNumCards());
    EXPECT_EQ(1, hand_->GetNumCards());
    EXPECT_EQ(std::vector<std::string>{"finished 0"}, events_.log);
}

TEST_F(AnimTest, EndingCallsTheCallbacksInOrderAndCancellingOnlyReportsTheEnd) {
    cards_->AnimSetAnyAnimStartedOrEndedCallback(Any, &events_);
    cards_->RegisterOnEndOrCancelCB(0, EndOrCancel, &events_);
    ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, Finished, &events_, 0));
    // Set after the start, and still in time, since nothing ends before a tick.
    cards_->AnimSetPostFinishedCB(PostFinished, &events_, 0, 0);
    RunUntilIdle(0);
    EXPECT_EQ((std::vector<std::string>{"started 0", "finished 0", "post 0", "end-or-cancel 0", "ended 0"}), events_.log);

    events_.log.clear();
    // Only the finished callback is passed again for this run; post and end-or-cancel are not
    // registered a second time. Cancelling skips the finished callback and logs just the end.
    ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(deck_.get(), row_.get(), 1, 1.0f, Finished, &events_, 0));
    cards_->AnimCancel(0);
    EXPECT_EQ((std::vector<std::string>{"started 0", "ended 0"}), events_.log);
    EXPECT_FALSE(cards_->AnimIsOn(0));
}

TEST_F(AnimTest, SoundsPlayWhenEachCardStartsAndLands) {
    cards_->SetAnimPlaySoundCallback(Sound, &events_);
    cards_->SetAnimPlaySoundWithArgsCallback(SoundArgs, &events_);
    ASSERT_EQ(1, cards_->AnimMoveCardsFromGroupToGroup(2, 1, 0, deck_.get(), row_.get(), 1, 1.0f, nullptr, nullptr, 0));
    // The sounds are given after the set-up but before the first tick, which is early enough for
    // the first card's start sound.
    ASSERT_EQ(1, cards_->AnimSetSoundsForAllCards(5, 7));
    RunUntilIdle(0);
    // For each event the plain callback comes before the one with arguments. The cards go one by
    // one, so the second starts after the first has landed: 5, 7, 5, 7 and not 5, 5, 7, 7.
    EXPECT_EQ((std::vector<std::string>{"sound 5", "start 5", "sound 7", "end 7", "sound 5", "start 5", "sound 7", "end 7"}),
              events_.log);
    EXPECT_EQ(2, row_->GetNumCards());
}

TEST_F(AnimTest, ReLayingAGroupMovesItsCardsToTheirNewPlaces) {
    CardGroup fan(cards_.get(), "fan");
    ASSERT_EQ(1, fan.Setup(cards_.get(), "fan", 52, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_SPREAD_FAN, 0, 0, 0, 0, 0, 0, -1, -1));
    // With no cards to move, the call succeeds and reports the finish before it returns, so the
    // slot is already idle.
    ASSERT_EQ(1, cards_->AnimRelaignCardsInGroup(&fan, 1.0f, 0, Finished, &events_, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"finished 0"}, events_.log);
    EXPECT_FALSE(cards_->AnimIsOn(0));

    CardGroup left(cards_.get(), "left");
    ASSERT_EQ(1, left.Setup(cards_.get(), "left", 52, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 3, 0.5f, 0, 0.5f,
                            0, 0, -1, -1));
    // The group needs a card here, as an empty one has nothing to re-lay.
    left.AddCard(1, (CardsSuit)0, (CardsRank)2, 0, 1);
    EXPECT_EQ(0, cards_->AnimRelaignCardsInGroup(&left, 1.0f, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(LogContains("Not supported for that alignment"));

    // Three face-down cards in a row laid out for four, re-laid for three and turned face up.
    CardGroup* row = row_.get();
    for (int i = 0; i < 3; i++) {
        row->AddCard(0, (CardsSuit)0, (CardsRank)(i + 2), 0, 0);
    }
    // At speed 2 the flight takes half a second, so ten ticks stop it in mid-turn. The cards are
    // two-sided during the turn, and the mark must be gone after landing.
    ASSERT_EQ(1, cards_->AnimRelaignCardsInGroup(row, 2.0f, 3, nullptr, nullptr, 0, 0, 0, 0, 0, 0));
    for (int i = 0; i < 10; i++) cards_->AnimTick();
    EXPECT_TRUE(row->GetCard(0)->two_sided);
    RunUntilIdle(0);
    // The row is centred on x = 0, so the outer two of three cards have to lie at opposite x
    // values that add up to 0.
    const float x0 = row->GetCard(0)->pos.x, x2 = row->GetCard(2)->pos.x;
    EXPECT_NEAR(0, x0 + x2, 1e-4f);  // centred again
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(row->GetCard(i)->face_up);
        EXPECT_FALSE(row->GetCard(i)->two_sided);
    }
}

TEST_F(AnimTest, SwappingExchangesTwoCardsPlaces) {
    for (int i = 0; i < 3; i++) {
        row_->AddCard(1, (CardsSuit)1, (CardsRank)(i + 5), 0, 1);
    }
    // The positions are copied before the swap because the cards themselves are about to move.
    const Vector3d pos0 = *row_->GetCard(0)->GetPos(), pos2 = *row_->GetCard(2)->GetPos();
    // Ranks 5, 6, 7 become 7, 6, 5, while the places for index 0 and index 2 stay where they were.
    ASSERT_EQ(1, cards_->AnimSwapTwoCardsInAGroup(row_.get(), 0, 2, 1.0f, nullptr, nullptr, 0));
    RunUntilIdle(0);
    EXPECT_TRUE(row_->GetCard(0)->Is(1, 7));
    EXPECT_TRUE(row_->GetCard(2)->Is(1, 5));
    EXPECT_NEAR(pos0.x, row_->GetCard(0)->pos.x, 1e-4f);
    EXPECT_NEAR(pos2.x, row_->GetCard(2)->pos.x, 1e-4f);
    // A card swapped with itself stays.
    ASSERT_EQ(1, cards_->AnimSwapTwoCardsInAGroup(row_.get(), 1, 1, 1.0f, nullptr, nullptr, 0));
    RunUntilIdle(0);
    EXPECT_TRUE(row_->GetCard(1)->Is(1, 6));
}

TEST_F(AnimTest, InsertingPutsTheCardAtItsPosition) {
    struct Case {
        int pos;
        std::vector<int> ranks;
    };
    // The position is the index the card has afterwards. With three cards present, 0 puts it in
    // front, 1 after the first, and 3 at the end.
    const Case cases[] = {{1, {5, 13, 6, 7}}, {3, {5, 6, 7, 13}}, {0, {13, 5, 6, 7}}};
    for (const Case& c : cases) {
        // New groups for each case, so every insertion starts from ranks 5, 6, 7. The wait below
        // lets the animation finish with them before they are destroyed.
        CardGroup from(cards_.get(), "from"), to(cards_.get(), "to");
        ASSERT_EQ(1, from.Setup(cards_.get(), "from", 52, 0, 1, 1, 0, -20, 0, 1, CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, -1, -1));
        ASSERT_EQ(1, to.Setup(cards_.get(), "to", 52, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 4, 0.5f, 0, 0.5f,
                              0, 0, -1, -1));
        from.AddCard(1, (CardsSuit)2, (CardsRank)13, 0, 1);
        for (int r : {5, 6, 7}) to.AddCard(1, (CardsSuit)2, (CardsRank)r, 0, 1);
        ASSERT_EQ(1, cards_->AnimInsertCardFromGroupIntoGroup(&from, -1, &to, c.pos, 1, 1.0f, nullptr, nullptr));
        RunUntilIdle(0);
        ASSERT_EQ(4, to.GetNumCards());
        EXPECT_EQ(0, from.GetNumCards());
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(c.ranks[i], to.GetCard(i)->rank) << "insert at " << c.pos << ", card " << i;
        }
    }
}

// The lambdas capture nothing and reach everything through the user pointer, so the manager is
// carried along with the counters to let one of them end the animation.
struct CustomRun {
    int starts = 0, card_setups = 0, frames = 0, card_frames = 0;
    Cards* cards = nullptr;
};

TEST_F(AnimTest, ACustomAnimationRunsUntilItsFunctionsEndIt) {
    CustomRun run;
    run.cards = cards_.get();
    ASSERT_EQ(1, cards_->SetupCustomAnimation(
                     3, 1.0f, [](int, void* u) { ((CustomRun*)u)->starts++; },
                     [](int, CardsAnimCard*, void* u) { ((CustomRun*)u)->card_setups++; },
                     [](int slot, void* u) {
                         CustomRun* r = (CustomRun*)u;
                         // Ends the slot from inside its own frame function, in the fifth frame.
                         if (++r->frames == 5) r->cards->AnimEnd(slot, 1);
                     },
                     [](int, CardsAnimCard*, void* u) { ((CustomRun*)u)->card_frames++; }, nullptr, &run, 0));
    // The start function and the per-card set-up have already run when the call returns, before
    // any tick.
    EXPECT_EQ(1, run.starts);
    EXPECT_EQ(3, run.card_setups);
    RunUntilIdle(0, 100);
    EXPECT_EQ(5, run.frames);
    // The frame function comes before the cards' own. Ending in frame 5 skips the cards of that
    // frame, which leaves 4 * 3 = 12 calls and not 15.
    EXPECT_EQ(12, run.card_frames);
}

}  // namespace
