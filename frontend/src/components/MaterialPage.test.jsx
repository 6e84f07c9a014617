import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { callsOf } from "../testing/fakeShell.js";
import { fakeMaterialBackend, formOfSpool, makeSpool } from "../testing/fakeMaterialBackend.js";
import { ScrollBox, giveScrollBoxHeight } from "../testing/scrollBox.jsx";
import MaterialPage from "./MaterialPage.jsx";
import { ROW_ESTIMATE } from "./useRowWindow.js";

// The dialog is a separate component; here it only shows what it was given and hands back a form.
const dialog = vi.hoisted(() => ({ form: null }));
vi.mock("./SpoolDialog.jsx", () => ({
  default: ({ isOpen, onClose, onSave, spoolToEdit }) =>
    isOpen ? (
      <div data-testid="spool-dialog" data-edited={spoolToEdit ? String(spoolToEdit.id) : "none"}>
        <button type="button" onClick={() => onSave(dialog.form(spoolToEdit))}>
          fake-save
        </button>
        <button type="button" onClick={onClose}>
          fake-close
        </button>
      </div>
    ) : null,
}));

const headerTexts = ["Spulen-Label", "Hersteller", "Material", "Farbe", "Aktuell offen", "Lager", "Ort"];

function columnsFile(visibleColumns) {
  return JSON.stringify({ tables: { material: { visibleColumns } } });
}

function lastWrittenColumns(backend) {
  return JSON.parse(backend.file.text).tables.material.visibleColumns;
}

function bodyRows(container) {
  return [...container.querySelectorAll("tbody tr")];
}

function headerNames(container) {
  return [...container.querySelectorAll("thead th")].map((th) => th.firstChild?.textContent?.trim() ?? "");
}

async function renderPage(options) {
  const backend = fakeMaterialBackend(options);
  const view = render(<MaterialPage />);
  await waitFor(() => expect(backend.file.writes.length).toBeGreaterThan(0));
  await waitFor(() => expect(lastWrittenColumns(backend)).toHaveProperty("label"));
  return { backend, ...view };
}

let alertSpy;
beforeEach(() => {
  alertSpy = vi.spyOn(window, "alert").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  dialog.form = () => ({});
});

describe("settings file", () => {
  it("first visit writes the defaults, then the page's eight keys, and shows every column", async () => {
    const { backend, container } = await renderPage();
    expect(JSON.parse(backend.file.writes[0]).tables.material.visibleColumns).toHaveProperty("product_code", true);
    expect(Object.entries(lastWrittenColumns(backend))).toEqual(
      ["label", "manufacturer", "type", "color_name", "weight_remaining", "stock_total", "location", "actions"].map(
        (key) => [key, true],
      ),
    );
    expect(headerNames(container)).toEqual(["", ...headerTexts, ""]);
  });

  it.each([
    ["false hides it", false, false],
    ["0 still shows it", 0, true],
    ["a text still shows it", "no", true],
  ])("a stored label value of %s", async (_name, value, shown) => {
    const { backend, container } = await renderPage({ settings: columnsFile({ label: value, name_en: false }) });
    expect(headerNames(container).includes("Spulen-Label")).toBe(shown);
    expect(headerNames(container)).toContain("Hersteller");
    expect(lastWrittenColumns(backend).label).toBe(value);
    expect(lastWrittenColumns(backend)).not.toHaveProperty("name_en");
  });

  it("a file that is not JSON brings the alert and the defaults, then is overwritten", async () => {
    const { backend, container } = await renderPage({ settings: "{ broken" });
    expect(alertSpy.mock.calls[0][0]).toMatch(/^SETTINGS ERROR: /);
    expect(headerNames(container)).toEqual(["", ...headerTexts, ""]);
    expect(Object.keys(lastWrittenColumns(backend))).toHaveLength(8);
  });

  it("writes nothing before the settings and the spools have been loaded", async () => {
    let answer;
    const backend = fakeMaterialBackend({
      settings: columnsFile({ type: false }),
      overrides: { get_spools: () => new Promise((resolve) => (answer = resolve)) },
    });
    render(<MaterialPage />);
    await waitFor(() => expect(answer).toBeDefined());
    expect(backend.file.writes).toEqual([]);
    await act(async () => answer([]));
    await waitFor(() => expect(backend.file.writes).toHaveLength(1));
    expect(lastWrittenColumns(backend).type).toBe(false);
  });

  it("a tick box hides its column, rewrites the file and leaves the menu open", async () => {
    const { backend, container } = await renderPage({ spools: [makeSpool({ id: 1, location: "Regal 1" })] });
    fireEvent.click(screen.getByRole("button", { name: "👁 Ansicht" }));
    expect(screen.getByText("Spalten anzeigen")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("checkbox", { name: "Lagerort" }));
    await waitFor(() => expect(lastWrittenColumns(backend).location).toBe(false));
    expect(headerNames(container)).not.toContain("Ort");
    expect(screen.queryByText("Regal 1")).not.toBeInTheDocument();
    expect(screen.getByRole("checkbox", { name: "Lagerort" })).not.toBeChecked();
    fireEvent.click(container.querySelector(".menu-overlay"));
    expect(screen.queryByText("Spalten anzeigen")).not.toBeInTheDocument();
  });
});

describe("list", () => {
  it("shows the empty text while there are no spools, and the load error as an alert", async () => {
    fakeMaterialBackend({ overrides: { get_spools: () => Promise.reject("no database") } });
    render(<MaterialPage />);
    await waitFor(() => expect(alertSpy).toHaveBeenCalledWith('Fehler beim Laden der Daten: "no database"'));
    const cell = screen.getByText("Keine Spulen vorhanden. Füge eine neue Spule hinzu!");
    expect(cell).toHaveAttribute("colspan", "9");
  });

  it("toggles the sort direction by header clicks, Zebra before apfel", async () => {
    const spools = [
      makeSpool({ id: 1, manufacturer: "apfel", type: "PLA" }),
      makeSpool({ id: 2, manufacturer: "Zebra", type: "ABS" }),
      makeSpool({ id: 3, manufacturer: "Zebra", type: "TPU" }),
    ];
    const { container } = await renderPage({ spools });
    const rowTypes = () => bodyRows(container).map((row) => row.querySelector(".badge-type").textContent);
    await waitFor(() => expect(rowTypes()).toEqual(["ABS", "TPU", "PLA"]));
    const header = (name) => screen.getByRole("columnheader", { name: new RegExp(`^${name} `) });
    expect(header("Hersteller")).toHaveTextContent("Hersteller ▲");
    expect(header("Material")).toHaveTextContent("Material ⇅");

    fireEvent.click(header("Hersteller"));
    expect(rowTypes()).toEqual(["PLA", "ABS", "TPU"]);
    expect(header("Hersteller")).toHaveTextContent("Hersteller ▼");
    fireEvent.click(header("Hersteller"));
    expect(rowTypes()).toEqual(["ABS", "TPU", "PLA"]);
    fireEvent.click(header("Material"));
    expect(rowTypes()).toEqual(["ABS", "PLA", "TPU"]);
    expect(header("Material").querySelector(".sort-icon.active")).toHaveTextContent("▲");
    expect(header("Hersteller")).toHaveTextContent("Hersteller ⇅");
  });

  it("draws the fill bar, its text and the stock cell", async () => {
    const spools = [
      makeSpool({ id: 1, name_en: "A", weight_remaining: 742.5, weight_total: 1000, in_stock_spools: 2, in_stock_refills: 1 }),
      makeSpool({ id: 2, name_en: "B", weight_remaining: 1200, weight_total: 1000, in_stock_spools: 0, in_stock_refills: 0 }),
      makeSpool({ id: 3, name_en: "C", weight_remaining: 0, weight_total: 0, in_stock_spools: 0, in_stock_refills: 3 }),
    ];
    const { container } = await renderPage({ spools });
    await waitFor(() => expect(bodyRows(container)).toHaveLength(3));
    const [first, second, third] = bodyRows(container);
    expect(within(first).getByText("742.5g (74%)")).toBeInTheDocument();
    expect(first.querySelector(".progress-fill")).toHaveStyle({ width: "74%", backgroundColor: "#3b82f6" });
    expect(first.querySelector(".cell-stock_total")).toHaveTextContent("2|1");
    expect(within(first).getByTitle("Spule")).toHaveTextContent("2");
    expect(within(first).getByTitle("Refill")).toHaveTextContent("1");
    expect(second.querySelector(".progress-fill")).toHaveStyle({ width: "100%" });
    expect(within(second).getByText("1200g (120%)")).toBeInTheDocument();
    expect(second.querySelector(".cell-stock_total")).toHaveTextContent(/^-$/);
    expect(third.querySelector(".progress-fill")).toHaveStyle({ width: "0%", backgroundColor: "#ef4444" });
    expect(third.querySelector(".cell-stock_total")).toHaveTextContent(/^3$/);
    expect(within(third).queryByTitle("Spule")).not.toBeInTheDocument();
  });

  it("shows the label, the German name and the swatch of each row", async () => {
    const spools = [
      makeSpool({ id: 1, name_en: "", name_de: "Seide", color: "#FFFFFF", color_name_en: "" }),
      makeSpool({ id: 2, name_en: "PLA #2", colors: ["#ff0000", "#00ff00", "#0000ff"] }),
    ];
    const { container } = await renderPage({ spools });
    await waitFor(() => expect(bodyRows(container)).toHaveLength(2));
    const [first, second] = bodyRows(container);
    expect(first.querySelector(".cell-label")).toHaveTextContent("—");
    expect(first.querySelector(".name-de")).toHaveTextContent("Seide");
    expect(first.querySelector(".color-dot")).toHaveStyle({ border: "1px solid #ddd" });
    expect(first.querySelector(".cell-color_name")).toHaveTextContent(/^Schwarz$/);
    const stops = [...second.querySelectorAll("stop")].map((stop) => [stop.getAttribute("offset"), stop.getAttribute("stop-color")]);
    expect(stops).toEqual([
      ["0%", "#ff0000"],
      ["50%", "#00ff00"],
      ["100%", "#0000ff"],
    ]);
    expect(second.querySelector(".name-de")).toBeNull();
  });
});

describe("grouped view", () => {
  const filament = { manufacturer: "Maker", type: "PLA", color_name_en: "Black" };
  const spools = [
    makeSpool({ id: 1, ...filament, name_en: "A", location: "Regal 1", weight_remaining: 100 }),
    makeSpool({ id: 2, ...filament, name_en: "B", location: "", in_stock_spools: 0, in_stock_refills: 1, weight_remaining: 200 }),
    makeSpool({ id: 3, ...filament, name_en: "C", location: "Regal 1", weight_remaining: 300.5 }),
    makeSpool({ id: 4, manufacturer: "Other", name_en: "D", location: "Regal 2" }),
  ];

  async function renderGrouped() {
    const page = await renderPage({ spools });
    await waitFor(() => expect(bodyRows(page.container)).toHaveLength(4));
    fireEvent.click(screen.getByRole("button", { name: "◫ Gruppieren" }));
    return page;
  }

  it("shows a group of three collapsed as one row and expanded as four", async () => {
    const { container } = await renderGrouped();
    expect(screen.getByRole("button", { name: "☰ Liste" })).toHaveAttribute("aria-pressed", "true");
    expect(bodyRows(container)).toHaveLength(2);
    const group = bodyRows(container)[0];
    expect(group.querySelector(".cell-label")).toBeEmptyDOMElement();
    expect(within(group).getByText("600.5g (20%)")).toBeInTheDocument();
    expect(group.querySelector(".cell-location")).toHaveTextContent(/^Regal 1$/);
    expect(within(group).getByTitle("Spulen")).toHaveTextContent("2");
    expect(within(group).getByTitle("Refills")).toHaveTextContent("1");

    fireEvent.click(within(group).getByText("▶"));
    const rows = bodyRows(container);
    expect(rows).toHaveLength(5);
    expect(within(rows[0]).getByText("▼")).toBeInTheDocument();
    expect(rows.slice(1, 4).map((row) => row.querySelector(".cell-label").textContent)).toEqual(["A", "B", "C"]);
    expect(rows[1].querySelector(".cell-manufacturer")).toBeEmptyDOMElement();
    expect(rows[1].querySelector(".cell-type")).toBeEmptyDOMElement();

    fireEvent.click(rows[2]);
    expect(screen.getByTestId("spool-dialog")).toHaveAttribute("data-edited", "2");
  });

  it("gives a group of one spool no expander, no member row and no row click", async () => {
    const { container } = await renderGrouped();
    const single = bodyRows(container)[1];
    expect(single.querySelector(".cell-manufacturer")).toHaveTextContent("Other");
    expect(single.querySelector(".cell-label")).toBeEmptyDOMElement();
    expect(single.querySelector(".expander-cell")).toBeEmptyDOMElement();
    expect(single.querySelector(".cell-actions")).toBeEmptyDOMElement();
    fireEvent.click(single);
    fireEvent.click(single.querySelector(".expander-cell"));
    expect(bodyRows(container)).toHaveLength(2);
    expect(screen.queryByTestId("spool-dialog")).not.toBeInTheDocument();
  });

  it("keeps the expanded groups across a switch to the list and back", async () => {
    const { container } = await renderGrouped();
    fireEvent.click(within(bodyRows(container)[0]).getByText("▶"));
    fireEvent.click(screen.getByRole("button", { name: "☰ Liste" }));
    expect(bodyRows(container)).toHaveLength(4);
    fireEvent.click(screen.getByRole("button", { name: "◫ Gruppieren" }));
    expect(bodyRows(container)).toHaveLength(5);
  });
});

describe("new, edit and delete", () => {
  const stored = makeSpool({
    id: 5,
    name_en: "Silk #1",
    name_de: "Seidenglanz",
    weight_remaining: 333.3,
    in_stock_spools: 2,
    in_stock_refills: 0,
  });

  // The dialog's form for the stored record, with the filament weight and the place changed.
  const editedForm = (spool) =>
    formOfSpool(spool, { initial_weight: 750, location: "Regal 3", purchase_date: "2026-02-01" });

  it("saves a new refill full, reloads, and only then closes the dialog", async () => {
    const { backend, container } = await renderPage();
    fireEvent.click(screen.getByRole("button", { name: "+ Neue Spule" }));
    expect(screen.getByTestId("spool-dialog")).toHaveAttribute("data-edited", "none");
    dialog.form = () => ({ ...editedForm(stored), id: undefined, label: "", initial_weight: 800, price: 12.5, is_refill: true });
    fireEvent.click(screen.getByText("fake-save"));
    await waitFor(() => expect(screen.queryByTestId("spool-dialog")).not.toBeInTheDocument());
    const [{ spool }] = callsOf(backend.invoke, "save_spool");
    expect(spool).not.toHaveProperty("id");
    expect(spool).not.toHaveProperty("name_de");
    expect(spool).toMatchObject({ weight_total: 800, weight_remaining: 800, in_stock_spools: 0, in_stock_refills: 1, price: 12.5 });
    expect(callsOf(backend.invoke, "get_spools")).toHaveLength(2);
    expect(bodyRows(container)).toHaveLength(1);
  });

  it("saves an edited spool with its remaining weight, German name and stock kept", async () => {
    const { backend, container } = await renderPage({ spools: [stored] });
    await waitFor(() => expect(bodyRows(container)).toHaveLength(1));
    fireEvent.click(bodyRows(container)[0]);
    expect(screen.getByTestId("spool-dialog")).toHaveAttribute("data-edited", "5");
    dialog.form = editedForm;
    fireEvent.click(screen.getByText("fake-save"));
    await waitFor(() => expect(screen.queryByTestId("spool-dialog")).not.toBeInTheDocument());
    expect(backend.spools[0]).toMatchObject({
      id: 5,
      name_de: "Seidenglanz",
      weight_total: 750,
      weight_remaining: 333.3,
      in_stock_spools: 2,
      in_stock_refills: 0,
      location: "Regal 3",
    });
    expect(backend.spools[0]).not.toHaveProperty("price");
  });

  it("keeps the dialog open with an alert when saving fails", async () => {
    const { backend } = await renderPage({ overrides: { save_spool: () => Promise.reject("missing field `diameter`") } });
    fireEvent.click(screen.getByRole("button", { name: "+ Neue Spule" }));
    dialog.form = () => editedForm(stored);
    fireEvent.click(screen.getByText("fake-save"));
    await waitFor(() => expect(alertSpy).toHaveBeenCalledWith('Fehler beim Speichern: "missing field `diameter`"'));
    expect(screen.getByTestId("spool-dialog")).toBeInTheDocument();
    expect(callsOf(backend.invoke, "get_spools")).toHaveLength(1);
  });

  it("forgets the edited record when the dialog closes", async () => {
    const { container } = await renderPage({ spools: [stored] });
    await waitFor(() => expect(bodyRows(container)).toHaveLength(1));
    fireEvent.click(screen.getByRole("button", { name: "✎" }));
    expect(screen.getByTestId("spool-dialog")).toHaveAttribute("data-edited", "5");
    fireEvent.click(screen.getByText("fake-close"));
    fireEvent.click(screen.getByRole("button", { name: "+ Neue Spule" }));
    expect(screen.getByTestId("spool-dialog")).toHaveAttribute("data-edited", "none");
  });

  it.each([
    ["yes deletes and reloads", true, []],
    ["no keeps the spool", false, [5]],
  ])("answering %s", async (_name, answer, remaining) => {
    const { backend, container } = await renderPage({ spools: [stored], askAnswer: answer });
    await waitFor(() => expect(bodyRows(container)).toHaveLength(1));
    fireEvent.click(screen.getByRole("button", { name: "🗑" }));
    await waitFor(() => expect(callsOf(backend.invoke, "plugin:dialog|ask")).toHaveLength(1));
    expect(callsOf(backend.invoke, "plugin:dialog|ask")[0]).toMatchObject({
      message: "Möchtest du diese Spule wirklich löschen?",
      title: "Spule löschen",
      kind: "warning",
    });
    await waitFor(() => expect(callsOf(backend.invoke, "get_spools")).toHaveLength(answer ? 2 : 1));
    expect(backend.spools.map((record) => record.id)).toEqual(remaining);
    expect(callsOf(backend.invoke, "delete_spool")).toEqual(answer ? [{ id: 5 }] : []);
    expect(screen.queryByTestId("spool-dialog")).not.toBeInTheDocument();
  });

  it("alerts when deleting fails", async () => {
    const { container } = await renderPage({
      spools: [stored],
      overrides: { delete_spool: () => Promise.reject("locked") },
    });
    await waitFor(() => expect(bodyRows(container)).toHaveLength(1));
    fireEvent.click(screen.getByRole("button", { name: "🗑" }));
    await waitFor(() => expect(alertSpy).toHaveBeenCalledWith('Fehler beim Löschen: "locked"'));
  });

  it("with the actions hidden still opens the dialog on a row click but offers no delete", async () => {
    const { container } = await renderPage({ spools: [stored], settings: columnsFile({ actions: false }) });
    await waitFor(() => expect(bodyRows(container)).toHaveLength(1));
    expect(screen.queryByRole("button", { name: "🗑" })).not.toBeInTheDocument();
    fireEvent.click(bodyRows(container)[0]);
    expect(screen.getByTestId("spool-dialog")).toHaveAttribute("data-edited", "5");
  });
});

describe("many spools", () => {
  const COUNT = 3000;
  const BOX_HEIGHT = 600;
  // Pairs of one filament: spools 2k+1 and 2k+2 share a colour, so grouped there are COUNT / 2 groups.
  const spools = Array.from({ length: COUNT }, (_, i) =>
    makeSpool({ id: i + 1, name_en: `Spule #${i + 1}`, color_name_en: `Farbe ${String(i >> 1).padStart(4, "0")}` }),
  );

  const dataRows = (container) => [...container.querySelectorAll("tbody tr.spool-row, tbody tr.group-row")];
  const spacerHeights = (container) =>
    [...container.querySelectorAll("tbody tr.spacer-row td")].map((td) => parseFloat(td.style.height));

  async function renderScrolled() {
    giveScrollBoxHeight(BOX_HEIGHT);
    const backend = fakeMaterialBackend({ spools });
    const view = render(<MaterialPage />, { wrapper: ScrollBox });
    await waitFor(() => expect(dataRows(view.container).length).toBeGreaterThan(0));
    const box = view.container.querySelector("[data-scroll-box]");
    const scrollTo = (top) =>
      act(async () => {
        box.scrollTop = top;
        fireEvent.scroll(box);
      });
    return { backend, ...view, scrollTo };
  }

  // Drawn rows plus the spacers' rows make up the whole list, whatever the window.
  function expectWholeHeight(container, count) {
    const drawn = dataRows(container).length;
    const spacers = spacerHeights(container).reduce((sum, height) => sum + height, 0);
    expect(spacers).toBe((count - drawn) * ROW_ESTIMATE);
  }

  it("draws only the rows near the visible part, and scrolling brings later ones in", async () => {
    const { container, scrollTo } = await renderScrolled();
    const labels = () => dataRows(container).map((row) => row.querySelector(".cell-label").textContent);
    expect(labels()[0]).toBe("Spule #1");
    expect(labels().length).toBeGreaterThan(BOX_HEIGHT / ROW_ESTIMATE);
    expect(labels().length).toBeLessThan(50);
    expect(container.querySelector("tbody").firstElementChild).not.toHaveClass("spacer-row");
    expectWholeHeight(container, COUNT);

    await scrollTo(1500 * ROW_ESTIMATE);
    expect(labels()).toContain("Spule #1501");
    expect(labels()).not.toContain("Spule #1");
    expect(spacerHeights(container)).toHaveLength(2);
    expectWholeHeight(container, COUNT);

    // As far as the box lets it scroll.
    await scrollTo(COUNT * ROW_ESTIMATE - BOX_HEIGHT);
    expect(labels().at(-1)).toBe(`Spule #${COUNT}`);
    expect(container.querySelector("tbody").lastElementChild).not.toHaveClass("spacer-row");
    expectWholeHeight(container, COUNT);
    fireEvent.click(dataRows(container).at(-1));
    expect(screen.getByTestId("spool-dialog")).toHaveAttribute("data-edited", String(COUNT));
    // React's warnings (a repeated row key, a synchronous redraw in the wrong place) go there.
    expect(console.error).not.toHaveBeenCalled();
  });

  it("a spacer spans the expander and every shown column", async () => {
    const { container } = await renderScrolled();
    expect(container.querySelector("tbody tr.spacer-row td")).toHaveAttribute("colspan", "9");
    fireEvent.click(screen.getByRole("button", { name: "👁 Ansicht" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Lagerort" }));
    expect(container.querySelector("tbody tr.spacer-row td")).toHaveAttribute("colspan", "8");
  });

  it("re-sorting shows the new first rows", async () => {
    const { container } = await renderScrolled();
    fireEvent.click(screen.getByRole("columnheader", { name: /^Spulen-Label / }));
    fireEvent.click(screen.getByRole("columnheader", { name: /^Spulen-Label / }));
    // Descending by label text: "Spule #999" before "Spule #3000".
    expect(dataRows(container)[0].querySelector(".cell-label")).toHaveTextContent("Spule #999");
    expectWholeHeight(container, COUNT);
  });

  it("in grouped mode windows the group rows and the expanded groups' spools as one list", async () => {
    const { container, scrollTo } = await renderScrolled();
    fireEvent.click(screen.getByRole("button", { name: "◫ Gruppieren" }));
    const groupRows = () => [...container.querySelectorAll("tbody tr.group-row")];
    expect(groupRows()[0].querySelector(".cell-color_name")).toHaveTextContent("Farbe 0000");
    expect(groupRows().length).toBeLessThan(50);
    expectWholeHeight(container, COUNT / 2);

    fireEvent.click(within(groupRows()[1]).getByText("▶"));
    const rows = dataRows(container);
    expect(rows.slice(2, 4).map((row) => row.querySelector(".cell-label").textContent)).toEqual(["Spule #3", "Spule #4"]);
    expect(rows[4]).toHaveClass("group-row");
    expectWholeHeight(container, COUNT / 2 + 2);

    await scrollTo((COUNT / 2 + 2) * ROW_ESTIMATE - BOX_HEIGHT);
    expect(groupRows().at(-1).querySelector(".cell-color_name")).toHaveTextContent(`Farbe ${COUNT / 2 - 1}`);
    expect(container.querySelector("tbody tr.member-row")).toBeNull();
    expectWholeHeight(container, COUNT / 2 + 2);
    expect(console.error).not.toHaveBeenCalled();
  });
});
