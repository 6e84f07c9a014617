import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterAll, bench, describe, vi } from "vitest";
import { fakeMaterialBackend, makeSpool } from "../testing/fakeMaterialBackend.js";
import { ScrollBox, giveScrollBoxHeight } from "../testing/scrollBox.jsx";
import MaterialPage from "./MaterialPage.jsx";
import { ROW_ESTIMATE } from "./useRowWindow.js";
import { groupedSpools, sortedSpools } from "./materialTable.js";

// Targets for 5,000 spools: sorting plus grouping under 20 ms; under jsdom with React's development
// build, each case of the page (its table draws only the rows near the visible part) under 1 s.
const SPOOL_COUNT = 5000;
const makers = ["Bambu Lab", "Prusament", "eSun", "Polymaker", "Extrudr", "Sunlu"];
const materials = ["PLA", "PETG", "ABS", "ASA", "TPU"];
const colours = ["Black", "White", "Red", "Blue", "Grün", "Gelb", "Orange", "Grau"];

const spools = Array.from({ length: SPOOL_COUNT }, (_, index) =>
  makeSpool({
    id: index + 1,
    manufacturer: makers[index % makers.length],
    type: materials[(index >> 2) % materials.length],
    color_name_en: colours[(index * 7) % colours.length],
    name_en: `Spule #${index + 1}`,
    weight_remaining: (index * 37) % 1000,
    location: `Regal ${index % 9}`,
    in_stock_spools: index % 3,
    in_stock_refills: index % 2,
  }),
);

vi.spyOn(console, "error").mockImplementation(() => {});
vi.spyOn(window, "alert").mockImplementation(() => {});
afterAll(() => cleanup());

const BOX_HEIGHT = 800;
giveScrollBoxHeight(BOX_HEIGHT);

// Only the rows near the visible part are drawn: the list stands once its first row does.
async function renderLoaded() {
  fakeMaterialBackend({ spools });
  let view;
  await act(async () => {
    view = render(<MaterialPage />, { wrapper: ScrollBox });
  });
  while (!view.container.querySelector("tbody > tr.spool-row")) await act(async () => {});
  return view;
}

async function scrollTo(view, top) {
  const box = view.container.querySelector("[data-scroll-box]");
  await act(async () => {
    box.scrollTop = top;
    fireEvent.scroll(box);
  });
}

const header = (view, text) =>
  [...view.container.querySelectorAll("thead th")].find((th) => th.textContent.startsWith(text));

const slow = { iterations: 10, warmupIterations: 1, warmupTime: 0, time: 0 };

describe(`material page with ${SPOOL_COUNT} spools`, () => {
  bench("sortedSpools and groupedSpools", () => {
    groupedSpools(sortedSpools(spools, { key: "color_name_en", direction: "desc" }));
  });

  bench(
    "render the loaded list",
    async () => {
      const view = await renderLoaded();
      view.unmount();
    },
    slow,
  );
});

describe(`shown material page with ${SPOOL_COUNT} spools`, () => {
  let shown = null;
  // Rendered once, outside the measured runs.
  const onShownPage = {
    ...slow,
    setup: async () => {
      shown ??= await renderLoaded();
    },
  };

  bench(
    "re-sort by another column",
    async () => {
      await act(async () => fireEvent.click(header(shown, "Material")));
    },
    onShownPage,
  );

  bench(
    "scroll to the middle, the end and the top",
    async () => {
      // jsdom lays nothing out: every row counts as its estimate.
      const end = SPOOL_COUNT * ROW_ESTIMATE;
      for (const top of [end / 2, end, 0]) await scrollTo(shown, top);
    },
    onShownPage,
  );

  bench(
    "switch to groups and back",
    async () => {
      const toggle = shown.container.querySelector(".group-toggle");
      await act(async () => fireEvent.click(toggle));
      await act(async () => fireEvent.click(toggle));
    },
    onShownPage,
  );
});
