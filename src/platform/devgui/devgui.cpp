/*
 * Runs one Dear ImGui pass per begin() and end() pair and offers simple drawing calls for use
 * between them. begin() copies the engine's input into ImGui, starts a frame and opens a
 * full-screen window; the devgui functions draw into that window, and end() closes it and renders
 * through OpenGL. A file-wide flag tells the drawing calls whether a pass is open, so outside one
 * they return at once.
 */
#include "platform/devgui/devgui.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/core/log.h"
#include "platform/input/input_state.h"
#include "platform/render/window.h"

namespace ng {

namespace {
// Shared by all DevGui instances, because the drawing calls are free functions with no instance to
// ask.
bool g_inPass = false;
// Restarts at 0 with each pass, so a button keeps its id from frame to frame as long as the
// buttons are called in the same order. ImGui follows a press by id, so a button that appears
// earlier in the order shifts the ids after it.
int g_widgetCount = 0;

// ImGui 1.86 reads keys through a key map into its KeysDown table; our key codes are the indices.
void mapKeys(ImGuiIO& io) {
  io.KeyMap[ImGuiKey_Tab] = int(KeyCode::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = int(KeyCode::Left);
  io.KeyMap[ImGuiKey_RightArrow] = int(KeyCode::Right);
  io.KeyMap[ImGuiKey_UpArrow] = int(KeyCode::Up);
  io.KeyMap[ImGuiKey_DownArrow] = int(KeyCode::Down);
  io.KeyMap[ImGuiKey_Delete] = int(KeyCode::Delete);
  io.KeyMap[ImGuiKey_Backspace] = int(KeyCode::Backspace);
  io.KeyMap[ImGuiKey_Space] = int(KeyCode::Space);
  io.KeyMap[ImGuiKey_Enter] = int(KeyCode::Return);
  io.KeyMap[ImGuiKey_Escape] = int(KeyCode::Escape);
  io.KeyMap[ImGuiKey_A] = int(KeyCode::A);
  io.KeyMap[ImGuiKey_C] = int(KeyCode::C);
  io.KeyMap[ImGuiKey_V] = int(KeyCode::V);
  io.KeyMap[ImGuiKey_X] = int(KeyCode::X);
  io.KeyMap[ImGuiKey_Y] = int(KeyCode::Y);
  io.KeyMap[ImGuiKey_Z] = int(KeyCode::Z);
}
}  // namespace

DevGui::DevGui(Window&) {
  IMGUI_CHECKVERSION();
  ImGuiContext* ctx = ImGui::CreateContext();
  context_ = ctx;
  ImGuiIO& io = ImGui::GetIO();
  // Nothing is written next to the game: window positions are not kept between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  mapKeys(io);
  ImGui::StyleColorsDark();
  // A backend that fails to start is logged, and construction goes on.
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) log("DevGui: the OpenGL backend did not start");
}

DevGui::~DevGui() {
  // The backend shuts down whichever context is current, so this one is selected first. It must go
  // before the context, whose IO holds the backend's data.
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
}

bool DevGui::inPass() { return g_inPass; }

void DevGui::begin(const InputState& in, float dt, int width, int height) {
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(width), float(height));
  // ImGui asserts that the frame time is above zero, so a zero dt is replaced by a sixtieth of a
  // second.
  io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
  Vec2 m = in.mousePositionTopLeft();
  io.MousePos = ImVec2(m.x, m.y);
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = in.getMouseButton(b);
  io.MouseWheel = in.mouseScrollDelta().y;
  io.MouseWheelH = in.mouseScrollDelta().x;
  // KeysDown has 512 entries in this ImGui version, hence the second bound. The index is the
  // engine's key code, as mapKeys() sets up.
  for (int k = 0; k < int(KeyCode::Count) && k < 512; ++k) io.KeysDown[k] = in.getKey(static_cast<KeyCode>(k));
  io.KeyShift = in.getKey(KeyCode::LeftShift) || in.getKey(KeyCode::RightShift);
  io.KeyCtrl = in.getKey(KeyCode::LeftControl) || in.getKey(KeyCode::RightControl);
  io.KeyAlt = in.getKey(KeyCode::LeftAlt) || in.getKey(KeyCode::RightAlt);
  if (!in.inputString().empty()) io.AddInputCharactersUTF8(in.inputString().c_str());
  // Comes before NewFrame() because its first call creates the GL objects and the font texture,
  // and NewFrame() needs a built font atlas.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // One invisible full-screen window holds the game's own boxes, labels and buttons.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  // With the window at the origin, the window-local position that button() sets equals the screen
  // pixels that box() and label() draw at.
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin("##ng-gui", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  // Set once the window is open, so the drawing calls have a draw list to write to.
  g_inPass = true;
  g_widgetCount = 0;
}

void DevGui::end() {
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
  g_inPass = false;
  ImGui::End();
  // Balances the padding pushed in begin(); without it the style stack would grow by one each
  // frame.
  ImGui::PopStyleVar();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

namespace devgui {

void box(const Rect& r, const std::string& text) {
  if (!g_inPass) return;
  // Drawn straight into the window's draw list, so a box takes no clicks and has no id.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), IM_COL32(30, 30, 30, 180), 3.0f);
  dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), IM_COL32(200, 200, 200, 200), 3.0f);
  if (!text.empty()) {
    ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // Centred across the box: a text 40 wide in a box 100 wide at x 10 starts at 40. A wider text
    // sticks out equally on both sides.
    dl->AddText(ImVec2(r.x + (r.width - size.x) * 0.5f, r.y + 2.0f), IM_COL32_WHITE, text.c_str());
  }
}

void label(const Rect& r, const std::string& text) {
  if (!g_inPass) return;
  ImGui::GetWindowDrawList()->AddText(ImVec2(r.x, r.y), IM_COL32_WHITE, text.c_str());
}

bool button(const Rect& r, const std::string& text) {
  if (!g_inPass) return false;
  ImGui::SetCursorPos(ImVec2(r.x, r.y));
  // The same caption may appear twice; the running count keeps their ids apart.
  ImGui::PushID(g_widgetCount++);
  // True on the frame the mouse is released over the button after being pressed on it. A width or
  // height of 0 lets ImGui fit that side to the caption.
  bool pressed = ImGui::Button(text.c_str(), ImVec2(r.width, r.height));
  ImGui::PopID();
  return pressed;
}

}  // namespace devgui
}  // namespace ng
