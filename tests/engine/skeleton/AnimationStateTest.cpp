/*
 * Steps AnimationState with chosen time deltas and checks what comes out: the pose written into a
 * Skeleton and the order of the notifications raised. Update moves the clocks and raises events
 * and completions, so tests about notifications alone call just that; pose tests go on to Apply,
 * which writes the current time's pose into the bones. Table-driven tests build a local state for
 * each case, so nothing counted or recorded in one case leaks into the next. Expected numbers
 * follow from the fixture's animations, whose keys and pass ends fall at round times.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

namespace engine::skeleton {
namespace {

using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so no track, listener or recorded line
// carries over. The members are built in declaration order, which matters here: the skeleton and
// the state take data, and the recorder takes the state.
class AnimationStateTest : public ::testing::Test {
protected:
    std::shared_ptr<SkeletonData> data = testing::ParseOrFail(testing::STATE_FIXTURE);
    Skeleton skeleton{data};
    AnimationState state{data};
    // Attached before a test sets an animation, so it hears the very first start too. Its lines
    // hold starts, interrupts and ends as well, while Timing() gives only events and completions
    // and Only() gives one kind.
    testing::Recorder recorder{state};

    // One frame as the drawing component runs it.
    void Frame(float dt) {
        // The clock moves first, otherwise Apply would show the pose of the previous step. World
        // transforms come last because they are derived from the local pose Apply has just
        // written.
        state.Update(dt);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
    }
    // Reads the local rotation in degrees, which is what the timelines write, so it does not
    // depend on world transforms being up to date.
    float RootRotation() const { return skeleton.FindBone("root")->Local().rotation; }
};

TEST_F(AnimationStateTest, PosesTheSkeletonAtTheTrackTime) {
    state.SetAnimation(0, "rotate", false);
    // The root turns from 0 to 90 degrees over one second, so a quarter of a second gives 90 *
    // 0.25 = 22.5.
    Frame(0.25f);
    EXPECT_NEAR(RootRotation(), 22.5f, 1e-3f);
    Frame(10);
    EXPECT_NEAR(RootRotation(), 90, 1e-3f) << "a finished one-shot holds its last pose";
}

TEST_F(AnimationStateTest, LoopingEntryWrapsItsTime) {
    state.SetAnimation(0, "rotate", true);
    // Time 1.25 s wraps to 0.25 s in a one-second loop, which gives the same 22.5 degrees as a
    // first pass. Without wrapping the root would stand at 90.
    Frame(1.25f);
    EXPECT_NEAR(RootRotation(), 22.5f, 1e-3f);
}

TEST_F(AnimationStateTest, CrossFadeIsHalfwayAtHalfTheMix) {
    // This animation keeps the root at 0 and the arm at x 110, while the arm's setup x is 10. The
    // two bones therefore show both sides of a fade: one property keyed by both animations, one
    // keyed only by the old one.
    state.SetAnimation(0, "hold0", true);
    Frame(0.1f);
    EXPECT_NEAR(skeleton.FindBone("arm")->Local().x, 110, 1e-3f);
    TrackEntry* entry = state.SetAnimation(0, "hold90", true);
    // Set before the next Update, so the whole fade runs at this length. Half a second later the
    // mix is 0.5 / 1.0: the root is at 0 + 90 * 0.5 = 45 and the arm at 110 + (10 - 110) * 0.5 =
    // 60.
    entry->SetMixDuration(1.0f);
    Frame(0.5f);
    EXPECT_NEAR(RootRotation(), 45, 1e-3f);
    // arm x is keyed by the outgoing animation only: halfway back to setup.
    EXPECT_NEAR(skeleton.FindBone("arm")->Local().x, 60, 1e-3f);
    // The mix reaches its full duration here. The outgoing entry is then let go, which is why
    // MixingFrom is null and its end arrives exactly once.
    Frame(0.5f);
    EXPECT_NEAR(RootRotation(), 90, 1e-3f);
    EXPECT_NEAR(skeleton.FindBone("arm")->Local().x, 10, 1e-3f);
    EXPECT_EQ(entry->MixingFrom(), nullptr);
    EXPECT_EQ(recorder.Only("end"), Lines{"end:hold0"});
}

TEST_F(AnimationStateTest, MixZeroCutsAtOnce) {
    state.SetAnimation(0, "hold0", true);
    Frame(0.1f);
    // With no mix there is nothing to blend over, so a single tiny step must show the new pose
    // completely. The arm's x, which the new animation does not key, has to return to its setup
    // value of 10 and not stay at 110.
    state.SetAnimation(0, "hold90", true)->SetMixDuration(0);
    Frame(0.01f);
    EXPECT_NEAR(RootRotation(), 90, 1e-3f);
    EXPECT_NEAR(skeleton.FindBone("arm")->Local().x, 10, 1e-3f);
}

TEST_F(AnimationStateTest, DefaultMixAppliesToNewEntries) {
    state.SetDefaultMix(0.2f);
    EXPECT_FLOAT_EQ(state.SetAnimation(0, "rotate", true)->MixDuration(), 0.2f);
}

TEST_F(AnimationStateTest, TimeScaleZeroFreezesPoseAndEventsThenResumes) {
    state.SetAnimation(0, "events", true);  // root 0 -> 10 degrees over 1 s
    Frame(0.25f);
    // Ten seconds at scale 0 add nothing to the track: the root stays at 10 * 0.25 = 2.5 degrees
    // and no key is passed. After resuming, the next quarter second reaches 0.5 s, which gives 5
    // degrees and the key half way, with no second e0.
    state.SetTimeScale(0);
    Frame(10);
    EXPECT_NEAR(RootRotation(), 2.5f, 1e-3f);
    EXPECT_EQ(recorder.Timing(), Lines{"event:e0"});
    state.SetTimeScale(1);
    Frame(0.25f);
    EXPECT_NEAR(RootRotation(), 5, 1e-3f);
    EXPECT_EQ(recorder.Timing(), (Lines{"event:e0", "event:mid"}));
}

TEST_F(AnimationStateTest, FrozenFirstPoseRaisesNothingUntilResumed) {
    // The level's static intro: time scale 0, the first pose shown, no sound.
    state.SetTimeScale(0);
    state.SetAnimation(0, "events", false);
    // Two updates that do not move the time. The key at time 0 has to wait for the first update
    // that really advances, or it would sound during the freeze, perhaps once per frame.
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_TRUE(recorder.Timing().empty());
    state.SetTimeScale(1);
    Frame(0.1f);
    EXPECT_EQ(recorder.Timing(), Lines{"event:e0"});
}

// One playback and the number of completions it must raise. The same number is expected from the
// listener and from the entry's own pass counter, so the two cannot drift apart.
struct CompletionCase {
    const char* name;
    bool loop;
    std::vector<float> updates;
    int completes;
};

// The animation lasts one second. Ten updates of 0.35 s make 3.5 s, so a loop completes at 1, 2
// and 3 s, however the time is cut up, and a one-shot completes once. Landing exactly on the end
// counts as reaching it, and further updates of a finished one-shot add nothing.
TEST_F(AnimationStateTest, CompletionCounts) {
    const CompletionCase cases[] = {
        {"one-shot, many small updates", false, std::vector<float>(10, 0.35f), 1},
        {"one-shot, one big update", false, {5}, 1},
        {"one-shot, ends exactly", false, {0.5f, 0.5f, 0.5f}, 1},
        {"one-shot, short of the end", false, {0.99f}, 0},
        {"loop, many small updates", true, std::vector<float>(10, 0.35f), 3},
        {"loop, one big update", true, {3.5f}, 3},
        {"loop, ends exactly on passes", true, {1, 1, 1}, 3},
        {"loop, short of the end", true, {0.99f}, 0},
    };
    for (const auto& c : cases) {
        AnimationState s(data);
        int completes = 0;
        s.AddCompleteListener([&](TrackEntry&) { ++completes; });
        TrackEntry* entry = s.SetAnimation(0, "events", c.loop);
        for (float dt : c.updates) s.Update(dt);
        EXPECT_EQ(completes, c.completes) << c.name;
        EXPECT_EQ(entry->CompletedPasses(), c.completes) << c.name;
    }
}

// The expected lines are in order of delivery and hold both events and completions, so a case also
// fixes where a completion falls between two passes.
struct EventCase {
    const char* name;
    bool loop;
    std::vector<float> updates;
    Lines expected;
};

// A pass delivers its keys in time order, the key at its very end included, then its completion,
// and only then the next pass's key at time 0. An update of 2.5 s therefore gives two full sets of
// four lines followed by e0 and mid. When an update lands exactly on the boundary, the next pass's
// e0 must come neither twice nor get lost.
TEST_F(AnimationStateTest, EventsFireOncePerPass) {
    const EventCase cases[] = {
        {"time 0 on the first update", true, {0.1f}, {"event:e0"}},
        {"one-shot to exactly the end", false, {0.5f, 0.5f}, {"event:e0", "event:mid", "event:end", "complete:events"}},
        {"one-shot, nothing after the end",
         false,
         {1, 1, 1},
         {"event:e0", "event:mid", "event:end", "complete:events"}},
        {"loop, boundary on an update",
         true,
         {0.5f, 0.5f, 0.5f},
         {"event:e0", "event:mid", "event:end", "complete:events", "event:e0", "event:mid"}},
        {"loop, several passes in one update",
         true,
         {2.5f},
         {"event:e0", "event:mid", "event:end", "complete:events", "event:e0", "event:mid", "event:end",
          "complete:events", "event:e0", "event:mid"}},
        {"loop, tiny steps",
         true,
         std::vector<float>(11, 0.1f),
         {"event:e0", "event:mid", "event:end", "complete:events", "event:e0"}},
    };
    for (const auto& c : cases) {
        AnimationState s(data);
        testing::Recorder r(s);
        s.SetAnimation(0, "events", c.loop);
        for (float dt : c.updates) s.Update(dt);
        EXPECT_EQ(r.Timing(), c.expected) << c.name;
    }
}

TEST_F(AnimationStateTest, EventCarriesItsValues) {
    std::vector<Event> seen;
    // Keeps copies, so the values can be checked once the update is over. The update of 0.6 s
    // passes the keys at 0 and 0.5 s, which makes the second one "mid".
    state.AddEventListener([&](TrackEntry&, const Event& e) { seen.push_back(e); });
    state.SetAnimation(0, "events", false);
    state.Update(0.6f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Name(), "mid");
    EXPECT_EQ(seen[1].intValue, 7);
    EXPECT_FLOAT_EQ(seen[1].floatValue, 0.5f);
    EXPECT_EQ(seen[1].stringValue, "hi");
    EXPECT_FLOAT_EQ(seen[1].time, 0.5f);
}

TEST_F(AnimationStateTest, EntryFadingOutIsSilent) {
    state.SetAnimation(0, "events", true);
    state.Update(0.1f);
    // The old entry stands at 0.1 s when the fade begins. The next two updates carry it to 0.7 s
    // and 1.3 s, so it passes its middle key and its end (0.9 s into the fade) while still mixing.
    // Only the e0 from before the fade may be heard.
    state.SetAnimation(0, "silent", true)->SetMixDuration(1.0f);
    state.Update(0.6f);  // the outgoing entry passes its "mid" key while fading
    state.Update(0.6f);  // ... and its end
    EXPECT_EQ(recorder.Only("event"), Lines{"event:e0"});
}

TEST_F(AnimationStateTest, SetAnimationFromCompleteHandlerStartsCleanly) {
    // The level's pattern: on the intro's first completion, drop the listener
    // and start the idle loop.
    ListenerId id = 0;
    // The handler captures id by reference because the value is known only after this call
    // returns. It is read later, when the completion arrives.
    id = state.AddCompleteListener([&](TrackEntry& e) {
        // The loop started below completes as well, so the handler must tell the two apart by
        // name.
        if (e.AnimationName() != "silent") return;
        state.RemoveListener(id);
        state.SetAnimation(0, "events", true);
    });
    state.SetAnimation(0, "silent", false);
    // Drops the line for the start of "silent", so the next comparison begins at the completion.
    recorder.lines.clear();
    // Exactly the length of "silent". The replacement happens inside the completion, so the
    // interrupt and the new start follow it directly, but the new entry has not advanced yet: its
    // e0 and the old entry's end wait for the next update.
    Frame(1.0f);
    EXPECT_EQ(recorder.lines, (Lines{"complete:silent", "interrupt:silent", "start:events"}));
    EXPECT_NEAR(RootRotation(), 0, 1e-3f) << "the new entry shows its first pose";
    recorder.lines.clear();
    Frame(0.1f);
    EXPECT_EQ(recorder.lines, (Lines{"end:silent", "event:e0"}));
    // Takes the new loop from 0.1 s to 1.1 s: the rest of the first pass and the start of the
    // second. The first e0 in the list is still the one from the frame before.
    Frame(1.0f);
    EXPECT_EQ(recorder.Timing(), (Lines{"event:e0", "event:mid", "event:end", "complete:events", "event:e0"}));
}

// A loop, the notification at which a handler takes it off the track, and the events and
// completions that may still arrive in that same update.
struct ReplaceCase {
    const char* name;
    const char* on;  // the notification line whose first delivery replaces the loop
    bool clear;      // ClearTrack instead of SetAnimation("silent")
    float update;
    Lines expected;
};

TEST_F(AnimationStateTest, HandlerReplacingALoopDropsItsLaterPasses) {
    // One update covers several passes; a handler replaces or clears the loop.
    // What belongs to the pass being delivered still arrives; later passes of
    // the replaced entry never play.
    const ReplaceCase cases[] = {
        {"set from Complete",
         "complete:events",
         false,
         2.5f,
         {"event:e0", "event:mid", "event:end", "complete:events"}},
        {"cleared from Complete",
         "complete:events",
         true,
         2.5f,
         {"event:e0", "event:mid", "event:end", "complete:events"}},
        {"set from the last key, Complete of that pass still comes",
         "event:end",
         false,
         1.5f,
         {"event:e0", "event:mid", "event:end", "complete:events"}},
        {"set from a key half way, the rest of that pass still comes",
         "event:mid",
         false,
         1.5f,
         {"event:e0", "event:mid", "event:end", "complete:events"}},
    };
    for (const auto& c : cases) {
        AnimationState s(data);
        testing::Recorder r(s);
        bool done = false;
        auto replace = [&](const std::string& line) {
            // Both listeners below share this function. The flag is set before the track is
            // touched, so notifications raised by the replacement itself cannot trigger it again.
            if (done || line != c.on) return;
            done = true;
            if (c.clear)
                s.ClearTrack(0);
            else
                s.SetAnimation(0, "silent", false);
        };
        s.AddCompleteListener([&](TrackEntry& e) { replace("complete:" + e.AnimationName()); });
        s.AddEventListener([&](TrackEntry&, const Event& e) { replace("event:" + e.Name()); });
        s.SetAnimation(0, "events", true);
        // Left alone, 2.5 s of the loop would give ten lines. After the replacement only the four
        // of the first pass may remain.
        s.Update(c.update);
        EXPECT_EQ(r.Timing(), c.expected) << c.name;
    }
}

TEST_F(AnimationStateTest, LoopRestartedFromItsCompleteHandlerRaisesTimeZeroOnce) {
    // The pass boundary lands on an update: the old entry's next pass begins
    // in the same instant as its Complete, and the new entry starts there too.
    bool restarted = false;
    state.AddCompleteListener([&](TrackEntry&) {
        if (restarted) return;
        restarted = true;
        state.SetAnimation(0, "events", true);
    });
    state.SetAnimation(0, "events", true);
    // The updates land at 0.5, 1.0 and 1.5 s, so the restart falls exactly on the boundary. Both
    // entries have a claim to e0 at that instant; if each raised it, the list would show two in a
    // row.
    for (int i = 0; i < 3; ++i) Frame(0.5f);
    EXPECT_EQ(recorder.Timing(),
              (Lines{"event:e0", "event:mid", "event:end", "complete:events", "event:e0", "event:mid"}));
}

TEST_F(AnimationStateTest, ListenerRemovedInsideItsHandlerHearsOnce) {
    int heard = 0;
    ListenerId id = 0;
    id = state.AddCompleteListener([&](TrackEntry&) {
        ++heard;
        // Removal takes effect within the running update: 3.5 s cover three completions, yet the
        // handler hears only the first. Removing the same id again later returns false.
        EXPECT_TRUE(state.RemoveListener(id));
    });
    state.SetAnimation(0, "events", true);
    state.Update(3.5f);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(state.RemoveListener(id));
}

TEST_F(AnimationStateTest, EntryListenersHearOnlyTheirEntry) {
    TrackEntry* first = state.SetAnimation(0, "events", false);
    int firstCompletes = 0;
    // Both entries play the same animation, so this shows that the listener belongs to the entry
    // and not to the name: it hears one completion while the state-wide recorder hears two.
    first->AddCompleteListener([&](TrackEntry&) { ++firstCompletes; });
    state.Update(1.0f);
    state.SetAnimation(0, "events", false);
    state.Update(1.0f);
    EXPECT_EQ(firstCompletes, 1);
    EXPECT_EQ(recorder.Only("complete").size(), 2u);
}

TEST_F(AnimationStateTest, UnknownAnimationIsLoggedAndChangesNothing) {
    state.SetAnimation(0, "rotate", true);
    ScopedLogCapture log;
    // Both calls return nullptr for an unknown name, so a caller must check before using the
    // entry. The track keeps playing what it had.
    EXPECT_EQ(state.SetAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "dance", true, 0), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Skeleton 'fixture.json' has no animation 'dance'"));
    EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "rotate");
}

TEST_F(AnimationStateTest, QueuedEntryFollowsAtTheEndOfThePreviousOne) {
    state.SetAnimation(0, "silent", false);
    // A delay of 0 means waiting for the end of the previous entry, so Delay() reports the one
    // second that "silent" lasts.
    TrackEntry* next = state.AddAnimation(0, "events", true, 0);
    EXPECT_FLOAT_EQ(next->Delay(), 1.0f);
    // The queued entry takes over at 1.0 s and plays the remaining 0.25 s within the same update,
    // so no time is lost at the change. Its e0 comes after the old entry's end.
    state.Update(1.25f);
    EXPECT_EQ(state.GetCurrent(0), next);
    EXPECT_EQ(recorder.lines,
              (Lines{"start:silent", "complete:silent", "interrupt:silent", "start:events", "end:silent", "event:e0"}));
    EXPECT_NEAR(next->TrackTime(), 0.25, 1e-5);
}

TEST_F(AnimationStateTest, ClearTrackEndsEntriesAndReturnsToSetupPose) {
    state.SetAnimation(0, "hold90", true);
    Frame(0.1f);
    state.ClearTrack(0);
    // Applies an empty track. The root has to go back to its setup angle and not stay at the 90
    // degrees of the last pose.
    Frame(0.1f);
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_NEAR(RootRotation(), 0, 1e-4f);
    EXPECT_EQ(recorder.Only("end"), Lines{"end:hold90"});
}

TEST_F(AnimationStateTest, HigherTrackOverridesWhatItKeys) {
    state.SetAnimation(0, "hold0", true);
    // Both tracks key the root and the higher one wins with 90. It does not key the arm's x, so
    // the 110 from track 0 shows through.
    state.SetAnimation(1, "hold90", true);
    Frame(0.1f);
    EXPECT_NEAR(RootRotation(), 90, 1e-3f);
    EXPECT_NEAR(skeleton.FindBone("arm")->Local().x, 110, 1e-3f);
}

TEST_F(AnimationStateTest, EntriesAreReusedAfterTheyEnd) {
    TrackEntry* first = state.SetAnimation(0, "rotate", false);
    state.SetAnimation(0, "silent", false);
    state.Update(0.1f);  // the cut ends "rotate"
    TrackEntry* third = state.SetAnimation(0, "events", false);
    // Entries come from a pool, so the old address now stands for a different playback. A pointer
    // to an entry must not be kept past its end, and a reused entry must start with a fresh name
    // and pass count.
    EXPECT_EQ(third, first);
    EXPECT_EQ(third->AnimationName(), "events");
    EXPECT_EQ(third->CompletedPasses(), 0);
}

struct DeltaCase {
    const char* name;
    float delta;
    double secondsPerUpdate;  // what each such update plays
};

TEST_F(AnimationStateTest, AbsurdDeltasAreClampedOrIgnoredWithOneWarning) {
    const float inf = std::numeric_limits<float>::infinity();
    const DeltaCase cases[] = {
        {"infinite", inf, 0},
        {"minus infinite", -inf, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"enormous", 1e30f, AnimationState::MAX_UPDATE_SECONDS},
        {"largest float", std::numeric_limits<float>::max(), AnimationState::MAX_UPDATE_SECONDS},
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        AnimationState s(data);
        TrackEntry* entry = s.SetAnimation(0, "events", true);
        s.Update(0.25f);
        // The same delta is given twice so that a warning per call would show up as a count of 2.
        // An infinite or NaN delta plays nothing, leaving 0.25 s; a huge finite one plays
        // MAX_UPDATE_SECONDS each time.
        s.Update(c.delta);
        s.Update(c.delta);
        EXPECT_DOUBLE_EQ(entry->TrackTime(), 0.25 + 2 * c.secondsPerUpdate) << c.name;
        EXPECT_EQ(log->CountContaining("AnimationState.Update given"), 1u) << c.name;
        // An ordinary delta must add its full 0.5 s afterwards. If a NaN had reached the clock,
        // every later time would be NaN too.
        s.Update(0.5f);
        EXPECT_DOUBLE_EQ(entry->TrackTime(), 0.75 + 2 * c.secondsPerUpdate) << c.name << ": plays on afterwards";
    }
}

TEST_F(AnimationStateTest, VeryShortLoopOverALongUpdateSkipsPassesSafely) {
    // More passes than a 64-bit integer counts.
    auto shortLoop = testing::ParseOrFail(R"({
      'skeleton': {}, 'bones': [{'name': 'root'}], 'events': {'tick': {}},
      'animations': {'flicker': {'events': [{'time': 1e-16, 'name': 'tick'}]}}
    })");
    ScopedLogCapture log;
    AnimationState s(shortLoop);
    TrackEntry* entry = s.SetAnimation(0, "flicker", true);
    // Delivering each pass one by one would never finish. The clock still moves by the full
    // amount, and the passes left out are reported in a single log line.
    s.Update(static_cast<float>(AnimationState::MAX_UPDATE_SECONDS));
    EXPECT_DOUBLE_EQ(entry->TrackTime(), AnimationState::MAX_UPDATE_SECONDS);
    EXPECT_EQ(log->CountContaining("passes skipped"), 1u);
}

TEST_F(AnimationStateTest, HandlerMayDestroyTheState) {
    auto owned = std::make_unique<AnimationState>(data);
    // Destroys the state in the middle of its own Update, with 1.5 s still to play. Update must
    // not touch a member after this handler returns, nor call the listener registered behind it.
    owned->AddCompleteListener([&](TrackEntry&) { owned.reset(); });
    owned->AddCompleteListener([&](TrackEntry&) { ADD_FAILURE() << "state already gone"; });
    owned->SetAnimation(0, "events", true);
    owned->Update(2.5f);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(AnimationStateTest, AttachmentTimelineAndDrawOrder) {
    auto d = testing::ParseOrFail(R"({'bones':[{'name':'root'}],
      'slots':[{'name':'a','bone':'root','attachment':'x'},{'name':'b','bone':'root'},{'name':'c','bone':'root'}],
      'skins':[{'name':'default','attachments':{'a':{'x':{},'y':{}}}}],
      'animations':{'swap':{
        'slots':{'a':{'attachment':[{'time':0.5,'name':'y'},{'time':1,'name':null}]}},
        'drawOrder':[{'time':0.5,'offsets':[{'slot':'a','offset':2}]},{'time':1}]}}})");
    ASSERT_TRUE(d);
    Skeleton sk(d);
    AnimationState st(d);
    st.SetAnimation(0, "swap", false);
    struct Case {
        float dt;
        const char* attachment;
        const char* order;
    };
    // The clock stands at 0.25, 0.75 and 1.25 s. Before the first key the setup values show. After
    // 0.5 s the attachment is y, and slot a has moved two places back, from abc to bca. Past 1 s
    // the null key removes the attachment, and a draw order key without offsets restores abc.
    const Case cases[] = {{0.25f, "x", "abc"}, {0.5f, "y", "bca"}, {0.5f, "", "abc"}};
    for (const auto& c : cases) {
        st.Update(c.dt);
        st.Apply(sk);
        const RegionAttachment* a = sk.FindSlot("a")->Attachment();
        EXPECT_EQ(a ? a->name : "", c.attachment);
        std::string order;
        for (const Slot* s : sk.DrawOrder()) order += s->Name();
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(AnimationStateTest, SlotColourTimelines) {
    auto d = testing::ParseOrFail(R"({'bones':[{'name':'root'}],
      'slots':[{'name':'a','bone':'root','color':'FFFFFFFF'}],
      'animations':{
        'rgba':{'slots':{'a':{'rgba':[{'color':'FF000000'},{'time':1,'color':'FF0000FF'}]}}},
        'alpha':{'slots':{'a':{'alpha':[{'value':0},{'time':1,'value':1}]}}},
        'rgb':{'slots':{'a':{'rgb':[{'color':'000000'},{'time':1,'color':'000000'}]}}}}})");
    ASSERT_TRUE(d);
    Skeleton sk(d);
    struct Case {
        const char* animation;
        Color expected;
    };
    const Case cases[] = {{"rgba", {1, 0, 0, 0.5f}}, {"alpha", {1, 1, 1, 0.5f}}, {"rgb", {0, 0, 0, 1}}};
    for (const auto& c : cases) {
        // Each animation writes only the channels it keys. Without the reset, the black and
        // half-clear colour left by the first case would remain in the channels that "alpha" does
        // not touch.
        sk.SetToSetupPose();
        d->FindAnimation(c.animation)->Apply(sk, 0.5f, 1);
        Color got = sk.FindSlot("a")->GetColor();
        EXPECT_NEAR(got.r, c.expected.r, 1e-3f) << c.animation;
        EXPECT_NEAR(got.g, c.expected.g, 1e-3f) << c.animation;
        EXPECT_NEAR(got.a, c.expected.a, 1e-2f) << c.animation;
    }
}

}  // namespace
}  // namespace engine::skeleton
