import { useEffect, useId, useState } from "react";
import { invoke } from "../api/ipc.js";
import { message } from "../api/dialog.js";
import { errorText } from "../errorText.js";
import { cssGradient, isMulticolor } from "../colorGradient.js";
import {
  applyTemplate,
  dropAnsweredItems,
  emptySpoolForm,
  fieldKeywords,
  formFromSpool,
  hasFieldError,
  missingTemplateFields,
  templateFromForm,
} from "../spoolForm.js";
import TemplatePicker from "./TemplatePicker.jsx";
import "./SpoolDialog.css";

export { emptySpoolForm } from "../spoolForm.js";

// An emptied number input holds NaN in the form; the input itself shows nothing.
const numberText = (n) => (Number.isNaN(n) ? "" : n);

function inputValue(target) {
  if (target.type === "number") return parseFloat(target.value);
  if (target.type === "color") return target.value.toLowerCase();
  return target.value;
}

function Field({ label, children }) {
  return (
    <label className="form-field">
      <span className="form-label">{label}</span>
      {children}
    </label>
  );
}

const spoolTypes = [
  { refill: false, icon: "🧵", text: "Spule" },
  { refill: true, icon: "♻️", text: "Refill" },
];

export default function SpoolDialog({ isOpen, onClose, onSave, spoolToEdit }) {
  const [form, setForm] = useState(() => emptySpoolForm());
  const [templates, setTemplates] = useState([]);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [searchText, setSearchText] = useState("");
  const [specsOpen, setSpecsOpen] = useState(false);
  const [missingFields, setMissingFields] = useState([]);
  const titleId = useId();

  async function loadTemplates() {
    try {
      const list = await invoke("get_custom_templates");
      if (Array.isArray(list)) setTemplates(list);
    } catch (error) {
      console.error("Fehler beim Laden der Templates:", error);
    }
  }

  useEffect(() => {
    setPickerOpen(false);
    setSearchText("");
    setSpecsOpen(false);
    if (!isOpen) return;
    setForm(spoolToEdit ? formFromSpool(spoolToEdit) : emptySpoolForm());
    loadTemplates();
  }, [isOpen, spoolToEdit]);

  useEffect(() => {
    if (!isOpen) return undefined;
    const onKeyDown = (e) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      if (pickerOpen) setPickerOpen(false);
      else onClose();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [isOpen, pickerOpen, onClose]);

  function handleChange(e) {
    const { name } = e.target;
    const value = inputValue(e.target);
    setMissingFields((items) => dropAnsweredItems(items, form, name, value));
    setForm((f) => ({ ...f, [name]: value }));
  }

  function closePicker() {
    setPickerOpen(false);
    setSearchText("");
  }

  function resetForm() {
    setForm(emptySpoolForm());
    closePicker();
    setSpecsOpen(false);
  }

  function pickTemplate(template) {
    setForm((f) => applyTemplate(f, template));
    closePicker();
  }

  async function saveAsTemplate() {
    const items = missingTemplateFields(form);
    setMissingFields(items);
    if (items.length > 0) {
      await message(`Bitte folgende Felder ausfüllen:\n\n${items.join("\n")}`, {
        title: "Erforderliche Felder",
        kind: "info",
      });
      return;
    }
    try {
      await invoke("save_custom_template", { template: templateFromForm(form) });
    } catch (error) {
      console.error("Fehler beim Speichern der Vorlage:", error);
      await message(`Fehler beim Speichern:\n\n${errorText(error)}`, { title: "Fehler", kind: "error" });
      return;
    }
    try {
      await message("Als Vorlage gespeichert!", { title: "Erfolg", kind: "info" });
    } finally {
      await loadTemplates();
    }
  }

  function handleSubmit(e) {
    e.preventDefault();
    onSave(form);
  }

  if (!isOpen) return null;

  const isNew = !spoolToEdit;
  const errorClass = (field) => (hasFieldError(missingFields, fieldKeywords[field]) ? "input-error" : undefined);
  const text = (field, placeholder, extra = {}) => (
    <input
      type="text"
      name={field}
      value={form[field]}
      placeholder={placeholder}
      className={errorClass(field)}
      onChange={handleChange}
      {...extra}
    />
  );
  const number = (field, extra = {}) => (
    <input
      type="number"
      name={field}
      value={numberText(form[field])}
      className={errorClass(field)}
      onChange={handleChange}
      {...extra}
    />
  );
  const multicolor = isMulticolor(form.colors);

  return (
    <div className="modal-backdrop" onClick={onClose}>
      <div
        className="modal-container"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="modal-header">
          <h2 id={titleId}>{isNew ? "Neue Spule hinzufügen" : "Spule bearbeiten"}</h2>
          <button type="button" className="modal-close" onClick={onClose}>
            ×
          </button>
        </div>

        <form className="modal-form" onSubmit={handleSubmit}>
          <div className="modal-body">
            {isNew && (
              <div className="template-select-row">
                <button type="button" className="btn-template-select" onClick={() => setPickerOpen(true)}>
                  Vorlage auswählen
                </button>
                <hr className="template-select-rule" />
              </div>
            )}

            <div className="cards-layout">
              <section className="info-card">
                <h3 className="info-card-title">Filament</h3>
                <div className="card-grid">
                  <Field label="Hersteller">{text("manufacturer", "z.B. Prusament", { required: true })}</Field>
                  <Field label="Material">{text("material", "z.B. PLA", { required: true })}</Field>
                  <Field label="Farbe (EN)">{text("color_name_en", "z.B. Black")}</Field>
                  <Field label="Farbe (DE)">{text("color_name_de", "z.B. Schwarz")}</Field>
                  <Field label="Farbton">
                    <span className="color-row">
                      {multicolor ? (
                        <span
                          className="color-gradient-square"
                          role="img"
                          aria-label="mehrfarbig"
                          style={{ background: cssGradient(form.colors) }}
                        />
                      ) : (
                        <input type="color" name="color" value={form.color} onChange={handleChange} />
                      )}
                      <input
                        type="text"
                        name="color"
                        className="color-hex"
                        placeholder="#000000"
                        value={multicolor ? "mehrfarbig" : form.color}
                        disabled={multicolor}
                        onChange={handleChange}
                      />
                    </span>
                  </Field>
                  <Field label="Farbcode (optional)">{text("color_code", "z.B. 10101")}</Field>
                </div>
                <button
                  type="button"
                  className="btn-save-template"
                  title="Speichert Hersteller, Material, Variante und Specs als neue Vorlage"
                  onClick={saveAsTemplate}
                >
                  Als Vorlage speichern
                </button>
              </section>

              <section className="info-card">
                <h3 className="info-card-title">Diese Spule</h3>
                <div className="card-grid">
                  <div className="form-field-wide">
                    <Field label="Spulen-Label (optional)">
                      {text("label", "Leer lassen für Auto-Gen (z. B. PLA #1)")}
                    </Field>
                    <span className="label-auto-hint">{`Auto: ${form.material} #?`}</span>
                  </div>
                  <Field label="Lagerort">{text("location", "z.B. Regal 1")}</Field>
                  <Field label="Preis (€)">{number("price", { step: "0.01" })}</Field>
                  <Field label="Kaufdatum">
                    <input type="date" name="purchase_date" value={form.purchase_date} onChange={handleChange} />
                  </Field>
                  <div className="form-field">
                    <span className="form-label">Spulentyp</span>
                    <div className="spooltype-group" role="group" aria-label="Spulentyp">
                      {spoolTypes.map(({ refill, icon, text: caption }) => {
                        const active = form.is_refill === refill;
                        return (
                          <button
                            key={caption}
                            type="button"
                            className={active ? "spooltype-option is-active" : "spooltype-option"}
                            aria-pressed={active}
                            onClick={() => setForm((f) => ({ ...f, is_refill: refill }))}
                          >
                            <span className="spooltype-icon" aria-hidden="true">
                              {icon}
                            </span>
                            <span className="spooltype-text">{caption}</span>
                            {active && (
                              <span className="spooltype-check" aria-hidden="true">
                                ✓
                              </span>
                            )}
                          </button>
                        );
                      })}
                    </div>
                  </div>
                </div>
              </section>
            </div>

            <section className={specsOpen ? "specs-section is-open" : "specs-section"}>
              <button
                type="button"
                className="specs-header"
                aria-expanded={specsOpen}
                onClick={() => setSpecsOpen((open) => !open)}
              >
                <span>Spezifikationen</span>
                <span className="specs-icon" aria-hidden="true">
                  {specsOpen ? "▲" : "▼"}
                </span>
              </button>
              {specsOpen && (
                <div className="specs-content">
                  <Field label="Durchmesser (mm)">{number("diameter", { step: "0.01" })}</Field>
                  <Field label="Füllgewicht (g)">{number("initial_weight")}</Field>
                  <Field label="Leergewicht Spule (g)">{number("empty_weight")}</Field>
                </div>
              )}
            </section>
          </div>

          <div className="modal-footer">
            <button type="button" className="btn-secondary" onClick={onClose}>
              Abbrechen
            </button>
            <div className="modal-footer-actions">
              {isNew && (
                <button type="button" className="btn-secondary" title="Alle Felder zurücksetzen" onClick={resetForm}>
                  ↺ Felder leeren
                </button>
              )}
              <button type="submit" className="btn-primary">
                Speichern
              </button>
            </div>
          </div>
        </form>

        {pickerOpen && (
          <TemplatePicker
            templates={templates}
            searchText={searchText}
            onSearchChange={setSearchText}
            onApply={pickTemplate}
            onClose={() => setPickerOpen(false)}
            onReload={loadTemplates}
          />
        )}
      </div>
    </div>
  );
}
