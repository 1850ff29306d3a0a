// Scene loads keep only run-long objects; templates copy with internal references remapped.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace kvx;

namespace {

// Carries a plain value and references of several kinds (an object, a component, a list of
// transforms), so one copy exercises each way a field can be copied or remapped.
class Link : public Component {
    KVX_COMPONENT(Link)
public:
    int value = 0;
    Handle<GameObject> target;
    Handle<Link> peer;
    std::vector<Handle<Transform>> points;
    // Stays -1 until Awake runs, then holds what value was at that moment; this shows both whether
    // and when a component woke.
    int awakeValue = -1;
    void Awake() override { awakeValue = value; }
};

} // namespace

TEST(Scene, LoadDestroysPreviousSceneButKeepsRunLongObjects) {
    Engine engine;
    int built = 0;
    engine.RegisterScene("Title Screen", [&] {
        ++built;
        GameObject::Create("title");
    });
    engine.RegisterScene("Editor Scene", [&] { GameObject::Create("editor"); });
    engine.LoadScene("Title Screen");
    engine.RunFrames(1);
    GameObject* ads = GameObject::Create("ads");
    // Exempts this object from the next load; title has no such mark and serves as the
    // counterexample.
    DontDestroyOnLoad(ads);
    Handle<GameObject> title(GameObject::Find("title"));
    ASSERT_TRUE(title);

    // The load is spread over two frames. On return nothing is done, after the first frame
    // progress lies strictly between 0 and 1 with the old scene still alive, and after the second
    // the scenes have been swapped.
    auto op = SceneManager::LoadSceneAsync("Editor Scene");
    EXPECT_FALSE(op->isDone);
    engine.RunFrames(1);
    EXPECT_GT(op->progress, 0.0f);
    EXPECT_LT(op->progress, 1.0f);
    EXPECT_TRUE(title);
    engine.RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    // A handle turns false when its object is destroyed, where a raw pointer would be left
    // dangling.
    EXPECT_FALSE(title);
    EXPECT_NE(GameObject::Find("editor"), nullptr);
    EXPECT_EQ(GameObject::Find("ads"), ads);
    EXPECT_EQ(SceneManager::activeScene(), "Editor Scene");
    // The title builder ran for its own load only, not again for the editor scene.
    EXPECT_EQ(built, 1);

    engine.LoadScene("No Such Scene"); // logged, ignored
    engine.RunFrames(1);
    EXPECT_EQ(SceneManager::activeScene(), "Editor Scene");
}

TEST(Template, CopyRemapsInternalReferencesKeepsExternalOnesAndCopiesFields) {
    Engine engine;
    GameObject* outside = GameObject::Create("outside");

    GameObject* tpl = GameObject::CreateTemplate("Bat");
    // Parented to the template root, so it belongs to the hierarchy that gets copied and
    // references to it count as internal.
    GameObject* wing = GameObject::CreateTemplate("Wing", &tpl->transform());
    wing->transform().SetLocalPosition({1, 0, 0});
    auto* rootLink = tpl->AddComponent<Link>();
    auto* wingLink = wing->AddComponent<Link>();
    rootLink->value = 7;
    rootLink->target = wing;
    rootLink->peer = wingLink;
    // Mixes an internal and an external reference in one list, so the choice to remap or keep must
    // be made for each element.
    rootLink->points = {Handle<Transform>(&wing->transform()), Handle<Transform>(&outside->transform())};
    wingLink->target = outside;
    EXPECT_TRUE(tpl->isTemplate());
    EXPECT_TRUE(wing->isTemplate());
    EXPECT_EQ(rootLink->awakeValue, -1) << "templates never wake";
    EXPECT_EQ(GameObject::Find("Bat"), nullptr) << "templates are not in the scene";

    GameObject* copy = Instantiate(*tpl, Vector3{5, 5, 0}, Quaternion::identity());
    auto* cl = copy->GetComponent<Link>();
    ASSERT_NE(cl, nullptr);
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(cl->value, 7);
    EXPECT_EQ(cl->awakeValue, 7) << "fields are copied before Awake";
    GameObject* copiedWing = &copy->transform().GetChild(0)->gameObject();
    ASSERT_NE(copiedWing, nullptr);
    EXPECT_EQ(cl->target.get(), copiedWing);
    EXPECT_EQ(cl->peer.get(), copiedWing->GetComponent<Link>());
    EXPECT_EQ(cl->points[0].get(), &copiedWing->transform());
    EXPECT_EQ(cl->points[1].get(), &outside->transform()) << "external references are kept";
    // The child's component points outside the hierarchy, so its copy still names the same object.
    EXPECT_EQ(copiedWing->GetComponent<Link>()->target.get(), outside);
    EXPECT_EQ(rootLink->target.get(), wing) << "the template is untouched";
    // The copy's root is placed at x 5 and the wing keeps its local offset of 1, which gives 6 in
    // the world.
    EXPECT_FLOAT_EQ(copiedWing->transform().position().x, 6.0f);

    // Live objects copy the same way.
    GameObject* second = Instantiate(*copy);
    // The reference must lead into the second copy's own child; pointing at the first copy's wing
    // would mean it was treated as external.
    EXPECT_EQ(second->GetComponent<Link>()->target.get(), &second->transform().GetChild(0)->gameObject());
}

TEST(Template, ComponentLookupByInterfaceOnParentsAndChildren) {
    // Doesn't derive from Component, so the lookups below have to find it through the component's
    // dynamic type.
    struct IHook {
        virtual ~IHook() = default;
        virtual int Hook() = 0;
    };
    struct Hooked : Component, IHook {
        KVX_COMPONENT(Hooked)
    public:
        int Hook() override { return 3; }
    };
    Engine engine;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    mid->AddComponent<Hooked>();
    // The leaf has no hook itself, so the search must climb to mid. The next two checks search
    // downwards from root, then root alone, which has none.
    EXPECT_EQ(leaf->GetComponentInParent<IHook>()->Hook(), 3);
    EXPECT_NE(root->GetComponentInChildren<IHook>(), nullptr);
    EXPECT_EQ(root->GetComponent<IHook>(), nullptr);
    // A handle can also be held through an interface, and it still follows the life of the
    // component behind it.
    Handle<IHook> h(mid->GetComponent<IHook>());
    EXPECT_TRUE(h);
    // The path starts at the children; root's own name isn't part of it.
    EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
    // Removing mid takes its component and its place under root with it, once a frame has run.
    Destroy(mid);
    engine.RunFrames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(root->transform().childCount(), 0);
}
