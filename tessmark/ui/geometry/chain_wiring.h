#pragma once
// Connects chaining, groups, Group to Chain, the chain export and duplicate removal to the main
// window: the chain menus follow the slots, Escape and the chain commands close an open chain
// file, the follow keeps the window alive, the drawing shows the branches on offer and the group
// label of Group to Chain, and the menu entries of these commands run them.

#include <functional>
#include <string>
#include <memory>
#include <optional>
#include <string>

namespace marvane::tessmark {
// Kept out of this header: the chain context's header does not compile after Qt's headers.
struct ChainContext;
struct DrawingFileContext;
class ChainArray;
struct ChainWriteHooks;
class CommandEngine;
}  // namespace marvane::tessmark

namespace marvane::tessmark::ui {

class frmMain;

class ChainWiring {
 public:
  ChainWiring(frmMain& window, CommandEngine& engine, ChainContext& chains,
              DrawingFileContext* files = nullptr);
  ChainWiring(const ChainWiring&) = delete;
  ChainWiring& operator=(const ChainWiring&) = delete;
  ~ChainWiring();

  // File > Export: asks for the file and writes it; with chain files in the temp folder the chain
  // form is offered first.
  void Export();
  // Writes the drawing as DXF; the DXF form is offered while it is set.
  std::function<void(const std::string& path)> ExportDxf;
  // Modify > Group to Chain.
  void GroupToChain();
  // Modify > Delete Duplicate, exact (false) or smart (true) method.
  void DeleteDuplicates(bool smart);
  // What a chain file written back reversed reaches: the read-only check and the full-buffer
  // report.
  ChainWriteHooks ChainWrites() const;

 private:
  void SetChainHooks();
  void SetShellHooks();
  void RegisterMenus();
  // The chain file of a slot read into chain; false when there is none.
  bool ReadChainOfSlot(int slot, ChainArray& chain);

  frmMain& window_;
  CommandEngine& engine_;
  ChainContext& chains_;
  DrawingFileContext* files_;
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace marvane::tessmark::ui
