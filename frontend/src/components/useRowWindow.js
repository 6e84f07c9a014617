import { measureElement, useVirtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useRef, useState } from "react";

// A typical spool row: both colour names stacked, the fill bar with its text.
export const ROW_ESTIMATE = 55;
// Rows drawn beyond each edge of the visible part, so a wheel step never shows an empty gap.
const OVERSCAN = 10;
// The window's size, until the scrolling box has been found and measured.
const INITIAL_RECT = { width: 1440, height: 900 };

// The nearest ancestor that scrolls vertically. The table box itself only scrolls sideways.
function scrollParent(node) {
  for (let parent = node?.parentElement; parent; parent = parent.parentElement) {
    if (/^(auto|scroll|overlay)$/.test(getComputedStyle(parent).overflowY)) return parent;
  }
  return null;
}

// Distance from the top of the document's layout, unmoved by any scrolling.
function layoutTop(node) {
  let top = 0;
  for (let at = node; at; at = at.offsetParent) top += at.offsetTop;
  return top;
}

// A row that is not laid out (its page hidden) reads 0; it keeps its estimate instead.
const measureRow = (row, entry, instance) => measureElement(row, entry, instance) || ROW_ESTIMATE;

// Windowing of a table body: only the rows in and near the visible part of the scrolling box are
// drawn, between two spacer rows that stand for the others. `rowKey(index)` names each row, so a
// measured height follows its row through sorting and grouping. `boxRef` goes on the box around the
// table, `bodyRef` on its tbody; `measure` and `data-index` go on every drawn row.
export function useRowWindow(count, rowKey) {
  const boxRef = useRef(null);
  const bodyRef = useRef(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scrollParent(boxRef.current),
    estimateSize: () => ROW_ESTIMATE,
    measureElement: measureRow,
    getItemKey: rowKey,
    overscan: OVERSCAN,
    initialRect: INITIAL_RECT,
    scrollMargin,
  });

  // Where the body starts inside the scrolling box's content; the table's header and the page's
  // title bar lie above it.
  useLayoutEffect(() => {
    const scroller = virtualizer.scrollElement;
    const body = bodyRef.current;
    if (!scroller || !body) return;
    const offset = layoutTop(body) - layoutTop(scroller) - scroller.clientTop;
    setScrollMargin((current) => (current === offset ? current : offset));
  });

  const items = virtualizer.getVirtualItems();
  const total = virtualizer.getTotalSize();
  const before = items.length ? items[0].start - scrollMargin : 0;
  const after = items.length ? total - (items.at(-1).end - scrollMargin) : 0;
  return { boxRef, bodyRef, items, before, after, measure: virtualizer.measureElement };
}
