import { useEffect, useId, useRef } from "react";
import { invoke } from "../api/ipc.js";
import { errorText } from "../errorText.js";
import { gradientStops } from "../colorGradient.js";
import { filteredTemplates, swatchFill, templateMainText } from "../templateList.js";
import "./TemplatePicker.css";

function Swatch({ template }) {
  // Each gradient needs an id of its own, or every swatch would paint the first one's colours.
  const gradientId = useId();
  const fill = swatchFill(template);
  if (fill === null) return null;
  return (
    <svg className="template-swatch" width="18" height="18" viewBox="0 0 18 18" role="img" aria-label="Farbe">
      {fill.gradient && (
        <defs>
          <linearGradient id={gradientId} x1="0" y1="0" x2="1" y2="1">
            {gradientStops(fill.gradient).map(({ color, offset }, i) => (
              <stop key={i} offset={`${offset}%`} stopColor={color} />
            ))}
          </linearGradient>
        </defs>
      )}
      <circle cx="9" cy="9" r="7.5" fill={fill.gradient ? `url(#${gradientId})` : fill.solid} stroke="#ddd" strokeWidth="1" />
    </svg>
  );
}

export async function deleteTemplate(template, reload) {
  if (!template.id) return;
  // The shell's confirm answers asynchronously; without the await every click would count as OK.
  const confirmed = await window.confirm("Möchtest du diese Vorlage wirklich löschen?");
  if (!confirmed) return;
  try {
    await invoke("delete_custom_template", { id: template.id });
  } catch (error) {
    console.error("Fehler beim Löschen der Vorlage:", error);
    window.alert(`Fehler beim Löschen: ${errorText(error)}`);
    return;
  }
  await reload();
}

export default function TemplatePicker({ templates, searchText, onSearchChange, onApply, onClose, onReload }) {
  const searchRef = useRef(null);
  useEffect(() => searchRef.current?.focus(), []);
  const shown = filteredTemplates(templates, searchText);

  return (
    <div className="template-overlay-container">
      <div className="template-overlay-wrapper" role="dialog" aria-label="Vorlage auswählen">
        <div className="template-overlay-header">
          <h3>Vorlage auswählen</h3>
          <button type="button" className="template-overlay-close" aria-label="Overlay schließen" onClick={onClose}>
            ×
          </button>
        </div>
        <input
          ref={searchRef}
          type="text"
          className="template-search"
          placeholder="Suchen (Hersteller, Material, eigene)..."
          value={searchText}
          onChange={(e) => onSearchChange(e.target.value)}
        />
        <ul className="template-list">
          {shown.length === 0 ? (
            <li className="template-empty">Keine Vorlagen gefunden.</li>
          ) : (
            shown.map((template, i) => (
              <li
                key={`${i}:${template.id}`}
                className="template-item"
                onClick={() => onApply(template)}
              >
                <span className="template-item-text">{templateMainText(template)}</span>
                <span className="template-item-controls">
                  <Swatch template={template} />
                  {!template.is_system && (
                    <button
                      type="button"
                      className="template-delete"
                      title="Vorlage löschen"
                      aria-label="Vorlage löschen"
                      onClick={(e) => {
                        e.stopPropagation();
                        deleteTemplate(template, onReload);
                      }}
                    >
                      🗑️
                    </button>
                  )}
                  <span className="template-arrow" aria-hidden="true">
                    ➜
                  </span>
                </span>
              </li>
            ))
          )}
        </ul>
        <div className="template-overlay-footer">
          <button type="button" className="btn-secondary" onClick={onClose}>
            Abbrechen
          </button>
        </div>
      </div>
    </div>
  );
}
