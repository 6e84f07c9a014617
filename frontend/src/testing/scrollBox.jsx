import { vi } from "vitest";

// jsdom lays nothing out, so no box has a height. `ScrollBox` is a box that scrolls vertically, as the
// shell's page area does; `giveScrollBoxHeight` makes every ScrollBox report `height` pixels.
export function ScrollBox({ children }) {
  return (
    <div data-scroll-box="" style={{ overflowY: "auto" }}>
      {children}
    </div>
  );
}

export function giveScrollBoxHeight(height) {
  const clientHeight = Object.getOwnPropertyDescriptor(Element.prototype, "clientHeight").get;
  return vi.spyOn(Element.prototype, "clientHeight", "get").mockImplementation(function () {
    return this.hasAttribute("data-scroll-box") ? height : clientHeight.call(this);
  });
}
