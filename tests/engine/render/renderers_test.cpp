#include <vector>

#include <gtest/gtest.h>

#include "engine/render/renderers.h"
#include "engine/scene/template.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::testing {

using RendererList = RenderTest;

TEST_F(RendererList, HoldsTheLiveRenderersInAttachOrderThroughRemovalsAndCopies) {
    GameObject& a = GameObject::Create("A");
    Renderer* first = &a.AddComponent<MeshRenderer>();
    GameObject& b = GameObject::Create("B");
    Renderer* second = &b.AddComponent<SpriteRenderer>();
    Renderer* third = &b.AddComponent<TextMesh>();
    GameObject& c = GameObject::Create("C");
    Renderer* fourth = &c.AddComponent<LineRenderer>();
    EXPECT_EQ(Renderer::All(), (std::vector<Renderer*>{first, second, third, fourth}));

    // A copy's renderers come after every one attached before them, each in a place of its own.
    GameObject& copyOfB = Instantiate(b);
    const std::vector<Renderer*> copied = {copyOfB.GetComponent<SpriteRenderer>(),
                                           copyOfB.GetComponent<TextMesh>()};
    ASSERT_NE(copied[0], nullptr);
    ASSERT_NE(copied[1], nullptr);
    EXPECT_EQ(Renderer::All(), (std::vector<Renderer*>{first, second, third, fourth, copied[0], copied[1]}));

    // Removals in the middle, the copy's original among them, then one more attached.
    Destroy(b);
    Destroy(*fourth);
    loop.RunFrame();
    Renderer* fifth = &GameObject::Create("D").AddComponent<MeshRenderer>();
    EXPECT_EQ(Renderer::All(), (std::vector<Renderer*>{first, copied[0], copied[1], fifth}));

    // Removals between two reads of the list, again after it was closed up.
    Destroy(copyOfB);
    Destroy(a);
    loop.RunFrame();
    Renderer* sixth = &GameObject::Create("E").AddComponent<SpriteRenderer>();
    EXPECT_EQ(Renderer::All(), (std::vector<Renderer*>{fifth, sixth}));
    Destroy(fifth->GetGameObject());
    loop.RunFrame();
    EXPECT_EQ(Renderer::All(), (std::vector<Renderer*>{sixth}));
}

}  // namespace engine::testing
