/*
 * Builds objects from named templates and from live objects and checks what the copies contain. A
 * template holds a builder that runs anew for each Instantiate, with Awake held back until the
 * tree is complete; copying a live object takes over its values, layer, children and cloneable
 * components. The copies get identities and lifecycles of their own, so a change in one does not
 * reach the other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/scene/scene_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

using TemplateCopy = SceneTest;

/// A behaviour that reads in Awake what the builder set: it sees the finished tree.
struct Reader : Behaviour {
    int Seen = -1;
    int ChildrenSeen = -1;
    void Awake() override {
        // The results tell the cases apart: -1 means Awake did not run, -2 that it ran without
        // finding a probe, and 42 that it saw the finished tree. The search includes inactive
        // objects.
        Seen = GetComponentInChildren<Probe>(true) ? GetComponentInChildren<Probe>(true)->Value : -2;
        ChildrenSeen = GetTransform().ChildCount();
    }
};

Template& RegisterGem() {
    return Templates::Register("Gem", [](GameObject& root) {
        // The reader is added before the child exists, so an Awake run straight from AddComponent
        // would miss both the child and its value.
        root.AddComponent<Reader>();
        GameObject& child = GameObject::Create("Sparkle", &root.GetTransform());
        child.GetTransform().LocalPosition = {0, 1, 0};
        child.AddComponent<Probe>("sparkle").Value = 42;
    });
}

TEST_F(TemplateCopy, CopyingATemplateBuildsANewTreeAndAwakesItWhenDone) {
    Template& gem = RegisterGem();
    EXPECT_EQ(Templates::Find("Gem"), &gem);

    GameObject& a = Instantiate(gem);
    GameObject& b = Instantiate(gem);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.Name, "Gem");
    EXPECT_EQ(a.GetComponent<Reader>()->Seen, 42) << "Awake runs after the builder set the values";
    EXPECT_EQ(a.GetComponent<Reader>()->ChildrenSeen, 1);
    // Two copies give two pairs of calls. No frame has run, so there is no Start.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("sparkle:Awake", "sparkle:OnEnable", "sparkle:Awake", "sparkle:OnEnable"));
}

TEST_F(TemplateCopy, CopiesUnderAParentOrAtAPlace) {
    Template& gem = RegisterGem();
    Transform& parent = GameObject::Create("parent").GetTransform();
    parent.LocalPosition = {5, 0, 0};
    GameObject& underParent = Instantiate(gem, parent);
    EXPECT_EQ(underParent.GetTransform().Parent(), &parent);
    // The copy's root has no offset of its own, so its world position is that of the parent.
    EXPECT_EQ(underParent.GetTransform().Position(), glm::vec3(5, 0, 0));

    glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject& placed = Instantiate(gem, glm::vec3(1, 2, 3), yaw);
    EXPECT_EQ(placed.GetTransform().Parent(), nullptr);
    EXPECT_EQ(placed.GetTransform().Position(), glm::vec3(1, 2, 3));
    // A turn about the y axis leaves the child's offset (0, 1, 0) as it is, so (1, 2, 3) becomes
    // (1, 3, 3). The tolerance absorbs rounding in the rotation.
    EXPECT_LT(glm::length(placed.GetTransform().GetChild(0).Position() - glm::vec3(1, 3, 3)), 1e-5f);
}

TEST_F(TemplateCopy, AMissingNameIsReportedWithWhereItWasAskedFor) {
    RegisterGem();
    // The second argument says where the name was asked for; it is put in front of the logged
    // message so the faulty entry can be found.
    EXPECT_EQ(Templates::Require("Gen", "levels/level1.json: gems[2].template"), nullptr);
    EXPECT_TRUE(
        Log::Contains("levels/level1.json: gems[2].template: no template named 'Gen'", LogLevel::Error));
    EXPECT_NE(Templates::Require("Gem", "x"), nullptr);
}

TEST_F(TemplateCopy, CopyingALiveObjectCopiesValuesNotIdentity) {
    struct Plain : Behaviour {};  // not copyable: left out with a warning
    GameObject& target = GameObject::Create("target");
    GameObject& label = GameObject::Create("label");
    label.GetTransform().LocalPosition = {1, 2, 3};
    label.SetLayer(5);
    Probe& probe = label.AddComponent<Probe>("label");
    probe.Value = 9;
    label.AddComponent<Plain>();
    GameObject& inner = GameObject::Create("inner", &label.GetTransform());
    inner.SetActive(false);
    inner.AddComponent<Probe>("inner");
    // Lets the original start, so that the later check of HasStarted on the copy shows the state
    // was not taken over.
    loop.RunFrame();
    TakeCalls();
    (void)target;

    GameObject& copy = Instantiate(label);
    // The inner probe was added to an inactive object, and its copy is inactive too, so neither
    // has been awakened.
    EXPECT_THAT(TakeCalls(), ElementsAre("label:Awake", "label:OnEnable")) << "inactive child waits";
    Probe* copied = copy.GetComponent<Probe>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &probe);
    EXPECT_NE(copied->InstanceId(), probe.InstanceId());
    EXPECT_EQ(copied->Value, 9);
    EXPECT_FALSE(copied->HasStarted()) << "the copy has a lifecycle of its own";
    EXPECT_EQ(copy.GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(Log::Contains("cannot be copied", LogLevel::Warning));
    EXPECT_EQ(copy.Layer(), 5);
    EXPECT_EQ(copy.GetTransform().Position(), glm::vec3(1, 2, 3));
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    EXPECT_FALSE(copy.GetTransform().GetChild(0).GetGameObject().ActiveSelf());

    copied->Value = 1;
    EXPECT_EQ(probe.Value, 9);
}

TEST_F(TemplateCopy, CopiesKeepTheirComponentsInOrderWhateverEachBuildAdds) {
    int count = 0;
    // The builder holds a reference to count, so changing the variable between copies changes what
    // the same template builds.
    Template& crowd = Templates::Register("Crowd", [&count](GameObject& root) {
        for (int i = 0; i < count; ++i) {
            root.AddComponent<Probe>(std::to_string(i));
        }
    });
    // Turns the component list into readable tags: a probe gives its own, the object's transform
    // gives "T", and something unexpected would show as "?".
    auto tags = [](const GameObject& object) {
        std::vector<std::string> found;
        for (auto& component : object.Components()) {
            auto* probe = dynamic_cast<const Probe*>(component.get());
            found.push_back(probe != nullptr                            ? probe->Tag
                            : component.get() == &object.GetTransform() ? "T"
                                                                        : "?");
        }
        return found;
    };
    // More than an object starts with room for, then fewer than the last build, then more again.
    for (int n : {6, 1, 0, 9}) {
        count = n;
        GameObject& made = Instantiate(crowd);
        // The transform comes first, followed by the probes in the order they were added; for n =
        // 0 it stands alone.
        std::vector<std::string> expected{"T"};
        for (int i = 0; i < n; ++i) {
            expected.push_back(std::to_string(i));
        }
        EXPECT_EQ(tags(made), expected) << n << " components built";
        // The live copy takes another path than the builder and must give the same components in
        // the same order.
        EXPECT_EQ(tags(Instantiate(made)), expected) << "a copy of the live object, " << n << " components";
    }
}

}  // namespace
}  // namespace engine::testing
