/*
 * Runs small scenes through a frame loop and compares the recorded lifecycle calls with the exact
 * order expected. Probes write "tag:Call" into one shared list, which TakeCalls returns and
 * empties, so an expectation covers just the calls since the previous TakeCalls. Awake and
 * OnEnable come at once when a behaviour becomes active, Start waits for a frame and precedes that
 * frame's Updates, and destruction is carried out at the end of the frame. Around that order the
 * tests vary activation, parents, drawing, destruction and exceptions, and a last one expects the
 * process to die on a bad layer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/core/presentation.h"
#include "tests/engine/scene/scene_fixture.h"
#include "tests/fresh_process.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

using Lifecycle = SceneTest;

TEST_F(Lifecycle, HelloBehaviour) {
    // Make an object, give it a behaviour, run frames, watch the calls arrive in the frame order.
    GameObject& runner = GameObject::Create("Runner");
    // The object is active, so Awake and OnEnable have already run when AddComponent returns;
    // Start is left to the first frame.
    Probe& probe = runner.AddComponent<Probe>("p");
    EXPECT_THAT(TakeCalls(), ElementsAre("p:Awake", "p:OnEnable"));

    loop.RunFrame();
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("p:Start", "p:Update", "p:Update"));
    EXPECT_EQ(probe.Updates, 2);

    // The frame run while the object is off records nothing. Switching it on again brings OnEnable
    // but no second Start, because the probe has already started.
    runner.SetActive(false);
    loop.RunFrame();
    runner.SetActive(true);
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("p:OnDisable", "p:OnEnable", "p:Update"));

    // The Ref can be asked whether its target still exists after the object is gone, which the
    // plain reference `probe` could not tell.
    Ref<Probe> ref(probe);
    Destroy(runner);
    EXPECT_TRUE(ref.Alive()) << "destroy is deferred to the end of the frame";
    // Two Updates from the first two frames and one after the object came back on; the frame spent
    // inactive added none.
    EXPECT_EQ(ref->Updates, 3);
    loop.RunFrame();
    EXPECT_FALSE(ref.Alive());
    // The object was marked before this frame began, so it gets no further Update, just the two
    // closing calls.
    EXPECT_THAT(TakeCalls(), ElementsAre("p:OnDisable", "p:OnDestroy"));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateOfABehaviourMadeDuringUpdate) {
    struct Spawner : Behaviour {
        Probe* Spawned = nullptr;
        void Update() override {
            // Update runs in all three frames, and the null check keeps it from making a second
            // child.
            if (Spawned == nullptr) {
                Spawned = &GameObject::Create("child").AddComponent<Probe>("c");
            }
        }
    };
    auto& spawner = GameObject::Create("spawner").AddComponent<Spawner>();
    // The child appears in the middle of the Update walk, after this frame's Starts. Awake and
    // OnEnable run inside AddComponent, while Start and Update are held back to the next frame.
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("c:Awake", "c:OnEnable"))
        << "no Start or Update in the frame it was made";
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("c:Start", "c:Update", "c:Update"));
    EXPECT_TRUE(spawner.Spawned->HasStarted());
}

TEST_F(Lifecycle, BehavioursWithoutAnUpdateOfTheirOwnLeaveTheOthersUpdatingInOrder) {
    // Behaviours with no Update are dropped from the frame's walk; the rest keep their order and
    // their calls, also those made in a frame in which others leave.
    struct Quiet : Behaviour {
        int Starts = 0;
        void Start() override { ++Starts; }
    };
    GameObject& object = GameObject::Create("mixed");
    // Quiet behaviours are placed before, between and after the probes, so dropping them from the
    // walk has to close gaps without disturbing the neighbours.
    Quiet& first = object.AddComponent<Quiet>();
    object.AddComponent<Probe>("a");
    object.AddComponent<Quiet>();
    object.AddComponent<Probe>("b");
    loop.RunFrame();
    // Added after a frame has already run, so the newcomers join a walk from which the first two
    // Quiets may be gone; c must still come after a and b.
    object.AddComponent<Quiet>();
    object.AddComponent<Probe>("c");
    for (int i = 0; i < 3; ++i) {
        loop.RunFrame();
    }
    EXPECT_THAT(TakeCalls(), ElementsAre("a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "a:Start",
                                         "b:Start", "a:Update", "b:Update", "c:Awake", "c:OnEnable",
                                         "c:Start", "a:Update", "b:Update", "c:Update", "a:Update",
                                         "b:Update", "c:Update", "a:Update", "b:Update", "c:Update"));
    // Four frames have run. Leaving the Update walk must neither cost a behaviour its Start nor
    // give it a second one.
    EXPECT_EQ(first.Starts, 1);
}

TEST_F(Lifecycle, ABehaviourSwitchedOnLateUpdatesInItsCreationPlace) {
    // Off objects' behaviours wait outside the Update walk; once on, they update among the others in
    // the order the behaviours were made, not the order they came on.
    GameObject& a = GameObject::Create("a");
    a.AddComponent<Probe>("a");
    GameObject& b = GameObject::Create("b");
    // Switched off before the probe is added, so that even Awake waits until the object is turned
    // on.
    b.SetActive(false);
    b.AddComponent<Probe>("b");
    GameObject& c = GameObject::Create("c");
    c.SetActive(false);
    c.AddComponent<Probe>("c");
    GameObject& d = GameObject::Create("d");
    d.AddComponent<Probe>("d");
    loop.RunFrame();
    loop.RunFrame();
    // Throws away the early calls of a and d, leaving the list to show what happens from the first
    // switch onwards.
    TakeCalls();
    // c comes on a frame before b although it was made after b. The first frame therefore updates
    // a, c, d and the later ones a, b, c, d, with b taking its place ahead of c.
    c.SetActive(true);
    loop.RunFrame();
    b.SetActive(true);
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("c:Awake", "c:OnEnable", "c:Start", "a:Update", "c:Update", "d:Update", "b:Awake",
                            "b:OnEnable", "b:Start", "a:Update", "b:Update", "c:Update", "d:Update",
                            "a:Update", "b:Update", "c:Update", "d:Update"));
}

TEST_F(Lifecycle, BehavioursThatOnlyChangeWhatIsDrawnAreUpdatedOnlyWhileFramesAreDrawn) {
    // A decoration starts as usual while nothing is drawn but gets no Update; the others keep theirs,
    // in order, and the decoration is back in its place once frames are drawn again.
    struct Decoration : Cloneable<Decoration, Probe> {
        // Deriving through Cloneable with Decoration itself as the copied type lets Instantiate,
        // further down, produce a Decoration and not a bare Probe.
        explicit Decoration(std::string tag) : Cloneable(std::move(tag)) { UpdateOnlyWhenDrawn(); }
    };
    GameObject& object = GameObject::Create("scenery");
    object.AddComponent<Probe>("a");
    Decoration& decoration = object.AddComponent<Decoration>("d");
    object.AddComponent<Probe>("b");
    TakeCalls();

    // The setting is static, not tied to this loop, and holds until it is set again, so the test
    // switches it explicitly before each phase.
    Presentation::SetFramesDrawn(false);
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("a:Start", "d:Start", "b:Start", "a:Update", "b:Update", "a:Update", "b:Update"));

    Presentation::SetFramesDrawn(true);
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("a:Update", "d:Update", "b:Update"));
    // Three frames have run, but just the last was drawn, so the count is 1 and the missed Updates
    // are not made up for.
    EXPECT_EQ(decoration.Updates, 1);
    // A copy of the decoration is one too.
    Presentation::SetFramesDrawn(false);
    // The original decoration has one Update behind it at this point. The copy takes that value
    // over, which is why its count is still 1 after two undrawn frames.
    GameObject& copy = Instantiate(object);
    TakeCalls();
    loop.RunFrame();
    loop.RunFrame();
    // Original and copy share their tags. The Starts belong to the copy alone, since the original
    // has started; each of the two frames then gives a and b of the original followed by a and b
    // of the copy.
    EXPECT_THAT(TakeCalls(), ElementsAre("a:Start", "d:Start", "b:Start", "a:Update", "b:Update", "a:Update",
                                         "b:Update", "a:Update", "b:Update", "a:Update", "b:Update"))
        << "the original's and the copy's";
    EXPECT_EQ(copy.GetComponent<Decoration>()->Updates, 1) << "as copied";

    // One destroyed while it waits is gone for good; the rest come back in their creation order.
    Destroy(copy);
    loop.RunFrame();
    TakeCalls();
    Presentation::SetFramesDrawn(true);
    loop.RunFrame();
    // A single d:Update shows that the copy's decoration did not return with the original's when
    // drawing resumed.
    EXPECT_THAT(TakeCalls(), ElementsAre("a:Update", "d:Update", "b:Update"));
}

TEST_F(Lifecycle, WaitingBehavioursStartTheFrameAfterAnythingTurnsThemOn) {
    // Off behaviours wait for Start across idle frames; whoever turns one on (a Start, an Update
    // before or after it in the walk, or code between frames), it starts on the next frame, and one
    // turned on and off again between frames does not start.
    struct Switch : Behaviour {
        std::vector<GameObject*> OnStart;
        std::vector<GameObject*> OnUpdate;
        void Start() override {
            for (GameObject* o : OnStart) {
                o->SetActive(true);
            }
        }
        void Update() override {
            for (GameObject* o : OnUpdate) {
                o->SetActive(true);
            }
            // Emptied after use, so the objects are switched on in one frame only and later frames
            // show the plain walk.
            OnUpdate.clear();
        }
    };
    // Makes an object that is already off when its probe arrives, so nothing is recorded until
    // something turns it on.
    const auto off = [](const char* name) -> GameObject& {
        GameObject& o = GameObject::Create(name);
        o.SetActive(false);
        o.AddComponent<Probe>(name);
        return o;
    };
    // Creation order is part of the test: early, byStart and flicker lie before the host in the
    // walk, late and between after it.
    GameObject& early = off("early");
    GameObject& byStart = off("byStart");
    GameObject& flicker = off("flicker");
    GameObject& host = GameObject::Create("host");
    auto& lever = host.AddComponent<Switch>();
    GameObject& late = off("late");
    GameObject& between = off("between");
    for (int i = 0; i < 3; ++i) {
        loop.RunFrame();
    }
    EXPECT_TRUE(TakeCalls().empty());

    // The lever acts during the Update walk, when this frame's Starts are over. The object ahead
    // of it and the one behind it are treated alike: late is not updated in this frame even though
    // the walk has yet to reach its place.
    lever.OnUpdate = {&early, &late};
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("early:Awake", "early:OnEnable", "late:Awake", "late:OnEnable"));
    // Going on and off between frames brings Awake, OnEnable and OnDisable at once. By the next
    // frame the object is off again, so no flicker:Start may appear.
    flicker.SetActive(true);
    flicker.SetActive(false);
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("flicker:Awake", "flicker:OnEnable", "flicker:OnDisable",
                                         "early:Start", "late:Start", "early:Update", "late:Update"));

    // A Start that turns another on: that one waits for the frame after.
    auto& second = GameObject::Create("second").AddComponent<Switch>();
    // Set before the first frame of `second`, because its Start reads the list in that frame.
    second.OnStart = {&byStart};
    loop.RunFrame();
    // byStart was woken during the last frame and between is woken here, outside a frame; both
    // start in the next one. From then on the Updates follow creation order: early, byStart, late,
    // between.
    between.SetActive(true);
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("byStart:Awake", "byStart:OnEnable", "early:Update", "late:Update",
                            "between:Awake", "between:OnEnable", "byStart:Start", "between:Start",
                            "early:Update", "byStart:Update", "late:Update", "between:Update", "early:Update",
                            "byStart:Update", "late:Update", "between:Update"));
}

TEST_F(Lifecycle, InactiveObjectsWaitForAwakeAndNeverUpdate) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child", &parent.GetTransform());
    Probe& probe = child.AddComponent<Probe>("c");
    // An object's own switch and the state it inherits are separate: the child stays on by itself
    // while its parent keeps it inactive.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    loop.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());

    // Turning the parent on reaches down to the child, whose postponed Awake and OnEnable run
    // inside this call, before another frame.
    parent.SetActive(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("c:Awake", "c:OnEnable"));
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("c:Start", "c:Update"));

    // Disabling the behaviour alone stops its Update; the object stays active.
    probe.SetEnabled(false);
    loop.RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("c:OnDisable"));
    EXPECT_TRUE(child.ActiveInHierarchy());
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsEveryAncestorAndParentChange) {
    GameObject& root = GameObject::Create("root");
    GameObject& middle = GameObject::Create("middle", &root.GetTransform());
    GameObject& leaf = GameObject::Create("leaf", &middle.GetTransform());
    GameObject& other = GameObject::Create("other");
    // Asking here first gives the object a chance to remember an answer, so the checks after each
    // change would expose a stale one.
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    root.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy()) << "an answer given before is not kept past a change";
    EXPECT_FALSE(middle.ActiveInHierarchy());
    // The leaf leaves an inactive branch for an active root, so it becomes active without a
    // SetActive call of its own.
    leaf.GetTransform().SetParent(&other.GetTransform());
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    other.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    // The leaf now hangs under `other`, which is off. Turning root on must therefore revive middle
    // and leave the leaf inactive.
    root.SetActive(true);
    EXPECT_TRUE(middle.ActiveInHierarchy());
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    leaf.GetTransform().SetParent(&middle.GetTransform());
    EXPECT_TRUE(leaf.ActiveInHierarchy());
}

// An object made under a parent must end up exactly as one made a root and then moved there: the
// same place in the tree, scene, active state, and the same lifecycle calls, in a build or not.
TEST_F(Lifecycle, AnObjectMadeUnderAParentIsAsOneMadeARootAndMovedThere) {
    // The calls of the probes tagged "d" and "m", each without its tag.
    auto CallsOf = [](const std::vector<std::string>& calls) {
        // Dropping the two characters of the tag makes the lists comparable: "d:Awake" and
        // "m:Awake" both become "Awake", in first and second.
        std::pair<std::vector<std::string>, std::vector<std::string>> split;
        for (const std::string& call : calls) {
            (call[0] == 'd' ? split.first : split.second).push_back(call.substr(2));
        }
        return split;
    };
    struct Case {
        const char* what;
        bool parentOff;
        bool grandparentOff;
        bool survivor;
        bool inBuild;
    };
    const Case cases[] = {
        {"active parent", false, false, false, false},
        {"inactive parent", true, false, false, false},
        {"inactive grandparent", false, true, false, false},
        {"parent kept across loads", false, false, true, false},
        {"inside a build", false, false, false, true},
        {"inactive parent inside a build", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one scene manager, so each starts by clearing it; TakeCalls after that
        // discards whatever the clearing recorded.
        SceneManager::Reset();
        TakeCalls();
        GameObject& grandparent = GameObject::Create("grandparent");
        GameObject& parent = GameObject::Create("parent", &grandparent.GetTransform());
        // Takes sibling index 0, so the two objects under test must land at 1 and 2 in the order
        // they are made. An empty parent could not show whether a new child is appended.
        GameObject::Create("older sibling", &parent.GetTransform());
        if (c.survivor) {
            grandparent.DontDestroyOnLoad();
        }
        parent.SetActive(!c.parentOff);
        grandparent.SetActive(!c.grandparentOff);
        // Counted after the survivor step, which may itself change the roots of the active scene.
        // The moved object is a root for a moment, and the count must be back to this value
        // afterwards.
        const int rootsBefore = SceneManager::ActiveScene().RootCount();
        Transform* made[2];
        {
            // The optional lets one block serve both kinds of case. The scope, where there is one,
            // ends at the closing brace, before the recorded calls are read.
            std::optional<SceneManager::BuildScope> scope;
            if (c.inBuild) {
                scope.emplace();
            }
            GameObject& direct = GameObject::Create("direct", &parent.GetTransform());
            direct.AddComponent<Probe>("d");
            GameObject& moved = GameObject::Create("moved");
            // Moved before its probe is added, so both probes are added under the same parent and
            // meet the same active state.
            moved.GetTransform().SetParent(&parent.GetTransform(), false);
            moved.AddComponent<Probe>("m");
            made[0] = &direct.GetTransform();
            made[1] = &moved.GetTransform();
        }
        const auto built = CallsOf(TakeCalls());
        EXPECT_EQ(built.first, built.second);
        EXPECT_EQ(SceneManager::ActiveScene().RootCount(), rootsBefore);
        for (int i = 0; i < 2; ++i) {
            GameObject& object = made[i]->GetGameObject();
            EXPECT_EQ(made[i]->Parent(), &parent.GetTransform());
            // The direct object is i = 0 and sits at index 1, the moved one is i = 1 and sits at
            // index 2, both behind the older sibling.
            EXPECT_EQ(made[i]->SiblingIndex(), i + 1);
            EXPECT_EQ(&object.GetScene(), &parent.GetScene());
            EXPECT_EQ(object.ActiveInHierarchy(), !c.parentOff && !c.grandparentOff);
            // The moved object serves as the yardstick: the one made directly under the parent
            // must report the same value.
            EXPECT_EQ(object.Deactivations(), made[1]->GetGameObject().Deactivations());
        }
        // Switched on and off afterwards, both still answer alike.
        parent.SetActive(true);
        grandparent.SetActive(true);
        loop.RunFrame();
        parent.SetActive(false);
        const auto later = CallsOf(TakeCalls());
        EXPECT_EQ(later.first, later.second);
        // Two empty lists would also be equal, so this makes sure something was recorded, and it
        // guards the call to back() below.
        ASSERT_FALSE(later.first.empty());
        EXPECT_EQ(later.first.back(), "OnDisable");
    }
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisablesAndBack) {
    GameObject& off = GameObject::Create("off");
    off.SetActive(false);
    GameObject& object = GameObject::Create("object");
    object.AddComponent<Probe>("o");
    TakeCalls();
    // No frame is run here: leaving and rejoining the active tree takes effect inside SetParent. A
    // null parent makes the object a root again.
    object.GetTransform().SetParent(&off.GetTransform());
    object.GetTransform().SetParent(nullptr);
    EXPECT_THAT(TakeCalls(), ElementsAre("o:OnDisable", "o:OnEnable"));
}

TEST_F(Lifecycle, DestroyingAParentDestroysTheWholeTreeAtTheEndOfTheFrame) {
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.GetTransform());
    GameObject& grandchild = GameObject::Create("grandchild", &child.GetTransform());
    GameObject& bystander = GameObject::Create("bystander");
    root.AddComponent<Probe>("r");
    grandchild.AddComponent<Probe>("g");
    bystander.AddComponent<Probe>("b");
    Ref<GameObject> childRef(child), grandchildRef(grandchild), rootRef(root);
    loop.RunFrame();
    TakeCalls();

    // Child, grandchild and child again are marked, yet the grandchild's probe must record
    // OnDisable and OnDestroy a single time.
    Destroy(child);
    Destroy(grandchild);  // already going with its parent: harmless
    Destroy(child);
    EXPECT_TRUE(child.IsPendingDestroy());
    EXPECT_EQ(root.GetTransform().ChildCount(), 1) << "still readable until the end of the frame";
    loop.RunFrame();
    // The destroyed tree gets no Update in the frame of its destruction.
    EXPECT_THAT(TakeCalls(), ElementsAre("r:Update", "b:Update", "g:OnDisable", "g:OnDestroy"));
    EXPECT_FALSE(childRef.Alive());
    EXPECT_FALSE(grandchildRef.Alive());
    EXPECT_TRUE(rootRef.Alive());
    EXPECT_EQ(root.GetTransform().ChildCount(), 0);

    Destroy(root);
    loop.RunFrame();
    EXPECT_FALSE(rootRef.Alive());
    // The bystander is the one object left, both in the overall count and among the scene's roots.
    EXPECT_EQ(SceneManager::ObjectCount(), 1u);
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 1);
}

TEST_F(Lifecycle, TheLiveObjectsStayInCreationOrderWhateverOrderTheyAreDestroyedIn) {
    // Each row: the objects destroyed in one frame, in the order Destroy is called.
    const std::vector<std::vector<int>> frames = {{3, 1}, {5}, {0, 6}, {}, {7, 2}};
    // Says when its object's memory is given back.
    struct Freed : Component {
        // Keeps a reference to the caller's vector, which must outlive the component because the
        // destructor still writes to it.
        Freed(std::vector<int>& freed, int index) : Out(freed), Index(index) {}
        ~Freed() override { Out.push_back(Index); }
        std::vector<int>& Out;
        int Index;
    };
    std::vector<int> freed;
    std::vector<GameObject*> made;
    for (int i = 0; i < 8; ++i) {
        made.push_back(&GameObject::Create(std::to_string(i)));
        made.back()->AddComponent<Probe>(std::to_string(i));
        made.back()->AddComponent<Freed>(freed, i);
    }
    std::vector<int> alive{0, 1, 2, 3, 4, 5, 6, 7}, destroyed;
    for (const auto& doomed : frames) {
        for (int i : doomed) {
            Destroy(*made[i]);
            std::erase(alive, i);
            destroyed.push_back(i);
        }
        // One made in between is kept too.
        GameObject& late = GameObject::Create("late");
        loop.RunFrame();
        Destroy(late);
        loop.RunFrame();
        std::vector<std::string> names, updated;
        for (GameObject* o : SceneManager::AllObjects()) {
            names.push_back(o->Name);
        }
        // Empties the list so the next frame records the survivors' Updates alone, as they have
        // started in earlier frames. Cutting "4:Update" at the colon leaves the name "4".
        TakeCalls();
        loop.RunFrame();
        for (const std::string& call : TakeCalls()) {
            updated.push_back(call.substr(0, call.find(':')));
        }
        std::vector<std::string> expected;
        for (int i : alive) {
            expected.push_back(std::to_string(i));
        }
        EXPECT_EQ(names, expected);
        EXPECT_EQ(updated, expected) << "the survivors' Update runs in creation order";
        // The order of freeing within a frame is not part of the check, so both sides are sorted.
        // After the first row, {3, 1}, freed is {1, 3} and 0, 2, 4, 5, 6, 7 remain.
        std::ranges::sort(freed);
        auto gone = destroyed;
        std::ranges::sort(gone);
        EXPECT_EQ(freed, gone) << "the destroyed objects are freed by the end of their frame";
    }
    SceneManager::Reset();  // the rest are freed while `freed` is still here
    // Seven objects went in the rows and number 4 goes with the reset, which makes eight.
    EXPECT_EQ(freed.size(), made.size());
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    GameObject& object = GameObject::Create("object");
    Probe& a = object.AddComponent<Probe>("a");
    object.AddComponent<Probe>("b");
    Ref<Probe> aRef(a);
    TakeCalls();
    Destroy(a);
    EXPECT_EQ(object.GetComponent<Probe>(), &a) << "readable until the end of the frame";
    loop.RunFrame();
    // a was marked before its first frame, so it gets no Start, but it had been awake and enabled
    // and still receives OnDisable and OnDestroy.
    EXPECT_THAT(TakeCalls(), ElementsAre("b:Start", "b:Update", "a:OnDisable", "a:OnDestroy"));
    EXPECT_FALSE(aRef.Alive());
    ASSERT_NE(object.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(object.GetComponent<Probe>()->Tag, "b");
}

TEST_F(Lifecycle, DestroyFromOnDestroyIsHandledInTheSameFrame) {
    struct Chain : Behaviour {
        Ref<GameObject> Next;
        void OnDestroy() override {
            if (Next) {
                // Runs while the end of the frame is already destroying `first`, so the work list
                // grows as it is being handled; `second` must go in the same pass.
                Destroy(*Next);
            }
        }
    };
    GameObject& first = GameObject::Create("first");
    GameObject& second = GameObject::Create("second");
    first.AddComponent<Chain>().Next = Ref<GameObject>(second);
    Ref<GameObject> secondRef(second);
    Destroy(first);
    loop.RunFrame();
    EXPECT_FALSE(secondRef.Alive());
    EXPECT_EQ(SceneManager::ObjectCount(), 0u);
}

TEST_F(Lifecycle, AnExceptionInOneUpdateIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Behaviour {
        void Update() override { throw std::runtime_error("broken update"); }
    };
    GameObject::Create("faulty").AddComponent<Faulty>();
    // Made after the faulty object and so updated after it; its count of 1 shows that the walk
    // went on past the throw.
    Probe& after = GameObject::Create("after").AddComponent<Probe>();
    loop.RunFrame();
    EXPECT_EQ(after.Updates, 1);
    EXPECT_TRUE(Log::Contains("broken update", LogLevel::Exception));
}

TEST_F(Lifecycle, FindsComponentsInParentsAndChildren) {
    GameObject& root = GameObject::Create("root");
    GameObject& hidden = GameObject::Create("hidden", &root.GetTransform());
    GameObject& leaf = GameObject::Create("leaf", &hidden.GetTransform());
    root.AddComponent<Probe>("root");
    leaf.AddComponent<Probe>("leaf");
    hidden.SetActive(false);

    // The upward search begins with the object itself, so the leaf finds its own probe first.
    // Passing true admits inactive objects, which it needs because hidden is off.
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(true)->Tag, "leaf");
    EXPECT_EQ(hidden.GetComponentInParent<Probe>()->Tag, "root") << "an inactive object is passed over";
    // The object itself counts among its children's results: root's own probe is the one found,
    // while the leaf is left out as inactive.
    EXPECT_EQ(root.GetComponentsInChildren<Probe>().size(), 1u);
    auto all = root.GetComponentsInChildren<Probe>(true);
    ASSERT_EQ(all.size(), 2u);
    // The parent's probe comes before the child's, so the leaf's is at index 1.
    EXPECT_EQ(all[1]->Tag, "leaf");
    EXPECT_EQ(hidden.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(hidden.GetComponentInChildren<Probe>(true)->Tag, "leaf");
}

using LifecycleDeath = FreshProcess;

// Uses the plain process fixture because no frames are run. EXPECT_DEATH executes its statement in
// a child process and matches the text against its error output; 31 is the last accepted layer and
// 32 the first refused.
TEST_F(LifecycleDeath, LayersOutOfRangeAreAProgrammerError) {
    GameObject& object = GameObject::Create("object");
    object.SetLayer(31);
    EXPECT_DEATH(object.SetLayer(32), "layers go from 0 to 31");
}

}  // namespace
}  // namespace engine::testing
