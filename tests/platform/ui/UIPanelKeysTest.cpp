#include <functional>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AdSettings.h"
#include "platform/services/Advertisement.h"
#include "platform/ui/PanelKeys.h"

using namespace uitest;

namespace {

// Counts the application pauses a key raises.
class PauseProbe : public Component {
public:
    int pauses = 0;

protected:
    void OnApplicationPause(bool paused) override {
        if (paused) ++pauses;
    }
};

class UIPanelKeys : public UIFixture {
protected:
    struct Panel {
        PanelKeys* keys = nullptr;
        Button* ok = nullptr;
        Button* back = nullptr;
    };

    // A panel with one default and one cancel button; each press is logged as "<name> ok" or
    // "<name> back".
    Panel MakePanel(const std::string& name, Component* parent) {
        RectTransform* root = Node(name, parent, {0.5f, 0.5f}, {0, 0}, {800, 800});
        Panel p;
        p.ok = MakeButton("Ok", root, {0, 100}, {300, 120}, nullptr);
        p.back = MakeButton("Back", root, {0, -100}, {300, 120}, nullptr);
        p.ok->onClick.AddListener([this, name] { presses.push_back(name + " ok"); });
        p.back->onClick.AddListener([this, name] { presses.push_back(name + " back"); });
        p.keys = root->gameObject().AddComponent<PanelKeys>();
        p.keys->defaultButtons = {p.ok};
        p.keys->cancelButtons = {p.back};
        return p;
    }

    // A canvas that the next case's ResetFixture takes away again.
    Canvas* CaseCanvas(const std::string& name, int sortOrder) {
        Canvas* c = MakeCanvas(name, sortOrder);
        m_CaseCanvases.push_back(&c->gameObject());
        return c;
    }

    // Every case starts from one empty canvas.
    void ResetFixture() {
        m_CaseCanvases.push_back(&canvas->gameObject());
        for (GameObject* go : m_CaseCanvases) scene.DestroyImmediate(go);
        m_CaseCanvases.clear();
        canvas = MakeCanvas("Canvas", 0);
        presses.clear();
    }

    std::vector<std::string> presses;

private:
    std::vector<GameObject*> m_CaseCanvases;
};

}  // namespace

TEST_F(UIPanelKeys, UIPanelKeysGoToTheTopMostActivePanel) {
    struct Case {
        const char* name;
        // Builds the panels and returns the name of the one that must answer ("" for none).
        std::function<std::string()> arrange;
    };
    const Case cases[] = {
        {"no panel at all", [] { return std::string(); }},
        {"later sibling on top",
         [this] {
             MakePanel("A", canvas);
             MakePanel("B", canvas);
             return std::string("B");
         }},
        {"popup inside a panel on top of it",
         [this] {
             const Panel outer = MakePanel("Outer", canvas);
             MakePanel("Inner", outer.keys);
             MakePanel("Sibling before", canvas).keys->transform().SetAsFirstSibling();
             return std::string("Inner");
         }},
        {"higher sort order wins over a canvas made later",
         [this] {
             Canvas* high = CaseCanvas("High", 5);
             MakePanel("High panel", high);
             Canvas* low = CaseCanvas("Low", 1);
             MakePanel("Low panel", low);
             return std::string("High panel");
         }},
        {"inactive panel skipped",
         [this] {
             MakePanel("Shown", canvas);
             MakePanel("Hidden", canvas).keys->gameObject().SetActive(false);
             return std::string("Shown");
         }},
        {"panel under an inactive parent skipped",
         [this] {
             MakePanel("Shown", canvas);
             RectTransform* holder = Node("Holder", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10});
             MakePanel("Hidden", holder);
             holder->gameObject().SetActive(false);
             return std::string("Shown");
         }},
        {"disabled marking skipped",
         [this] {
             MakePanel("Shown", canvas);
             MakePanel("Unmarked", canvas).keys->SetEnabled(false);
             return std::string("Shown");
         }},
        {"inactive canvas skipped",
         [this] {
             MakePanel("Shown", canvas);
             Canvas* off = CaseCanvas("Off", 9);
             MakePanel("Off panel", off);
             off->gameObject().SetActive(false);
             return std::string("Shown");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFixture();
        const std::string expected = c.arrange();
        EXPECT_EQ(ui().Confirm(), !expected.empty());
        EXPECT_EQ(ui().Cancel(), !expected.empty());
        if (expected.empty())
            EXPECT_TRUE(presses.empty());
        else
            EXPECT_EQ(presses, (std::vector<std::string>{expected + " ok", expected + " back"}));
    }
}

TEST_F(UIPanelKeys, UIPanelKeysPressTheFirstUsableButtonAndNeverOneBelow) {
    MakePanel("Below", canvas);
    const Panel top = MakePanel("Top", canvas);
    Button* second = MakeButton("Second", top.keys, {0, 300}, {300, 120}, nullptr);
    second->onClick.AddListener([this] { presses.push_back("Top second"); });
    top.keys->defaultButtons = {top.ok, second};

    top.ok->interactable = false;  // the first choice is not available: the next one answers
    EXPECT_TRUE(ui().Confirm());
    top.ok->interactable = true;
    top.ok->gameObject().SetActive(false);
    EXPECT_TRUE(ui().Confirm());
    EXPECT_EQ(presses, (std::vector<std::string>{"Top second", "Top second"}));

    // Nothing usable on the top panel: the key is unhandled, and the panel below stays untouched.
    second->interactable = false;
    top.back->SetEnabled(false);
    presses.clear();
    EXPECT_FALSE(ui().Confirm());
    EXPECT_FALSE(ui().Cancel());
    scene.Destroy(&top.back->gameObject());
    backend.Step(scene);
    top.keys->cancelButtons.push_back(nullptr);  // destroyed and empty entries are passed over
    EXPECT_FALSE(ui().Cancel());
    EXPECT_TRUE(presses.empty());
}

TEST_F(UIPanelKeys, UIPanelKeysEndTheEditOfAFocusedFieldFirst) {
    MakePanel("Panel", canvas);
    RectTransform* rt = Node("Name", canvas, {0.5f, 0.5f}, {0, 600}, {600, 120});
    rt->gameObject().AddComponent<Image>();
    auto* field = rt->gameObject().AddComponent<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });

    for (const auto key : {UISystem::PanelKey::Confirm, UISystem::PanelKey::Cancel}) {
        field->ActivateInputField();
        ui().TypeText("Jo");
        EXPECT_TRUE(UISystem::SendPanelKey(scene, key));
        EXPECT_FALSE(field->isFocused());
    }
    // Both keys leave the field and keep what was typed; the panel's buttons wait for the next press.
    EXPECT_EQ(ended, (std::vector<std::string>{"Jo", "JoJo"}));
    EXPECT_TRUE(presses.empty());
    EXPECT_TRUE(UISystem::SendPanelKey(scene, UISystem::PanelKey::Confirm));
    EXPECT_EQ(presses, (std::vector<std::string>{"Panel ok"}));
}

TEST_F(UIPanelKeys, UIPanelKeysAnUnansweredCancelPausesAndAnAnsweredOneDoesNot) {
    auto* probe = scene.CreateObject("Probe")->AddComponent<PauseProbe>();
    // Scripted keys take the path the window's keys take, one frame each.
    backend.ScriptPanelKey(UISystem::PanelKey::Cancel);
    backend.ScriptPanelKey(UISystem::PanelKey::Confirm);
    backend.Step(scene, 2);
    EXPECT_EQ(probe->pauses, 1);  // Escape with no panel pauses; Enter never does

    const Panel panel = MakePanel("Panel", canvas);
    backend.ScriptPanelKey(UISystem::PanelKey::Cancel);
    backend.Step(scene);
    EXPECT_EQ(probe->pauses, 1);
    EXPECT_EQ(presses, (std::vector<std::string>{"Panel back"}));

    panel.back->interactable = false;  // a panel that cannot take it lets the pause through
    backend.ScriptPanelKey(UISystem::PanelKey::Cancel);
    backend.Step(scene);
    EXPECT_EQ(probe->pauses, 2);
}

TEST_F(UIPanelKeys, UIPanelKeysBelongToTheAdvertWhileItCoversTheScreen) {
    MakePanel("Panel", canvas);
    platform::AdNetwork::Reset();
    platform::AdNetwork::SetDefaultScript(platform::AdScript().ReadyAfter(0.0f).Lasting(30.0f, 0.5f));
    platform::Advertisement::Initialize(platform::kAdSettings.gameId, true);
    ASSERT_TRUE(backend.StepUntil(scene, [] { return platform::Advertisement::IsReady("coinVideo"); }, 120));
    platform::Advertisement::Show("coinVideo");
    ASSERT_TRUE(backend.StepUntil(scene, [] { return platform::AdScreen::showing(); }, 30));

    // Too early to skip: the keys are still the card's, and nothing behind it is pressed.
    EXPECT_TRUE(ui().Confirm());
    EXPECT_TRUE(ui().Cancel());
    EXPECT_TRUE(platform::AdScreen::showing());
    ASSERT_TRUE(backend.StepUntil(scene, [] { return platform::AdScreen::state().canSkip; }, 60));
    EXPECT_TRUE(ui().Confirm());
    EXPECT_TRUE(platform::AdScreen::showing());  // Enter never ends an advert
    EXPECT_TRUE(ui().Cancel());                  // Escape is the card's skip
    EXPECT_TRUE(backend.StepUntil(scene, [] { return !platform::AdScreen::showing(); }, 30));
    EXPECT_TRUE(presses.empty());

    EXPECT_TRUE(ui().Cancel());
    EXPECT_EQ(presses, (std::vector<std::string>{"Panel back"}));
    platform::AdNetwork::Reset();
}
