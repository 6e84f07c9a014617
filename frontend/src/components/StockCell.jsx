// Stock counts with their icons: spools first, refills second, a dash when there is neither.

function SpoolIcon() {
  return (
    <svg width="18" height="18" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <circle cx="12" cy="12" r="9" />
      <circle cx="12" cy="12" r="3.5" />
    </svg>
  );
}

function RefillIcon() {
  return (
    <svg width="18" height="18" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2"
      strokeLinejoin="round" aria-hidden="true">
      <path d="M12 2.5 20.5 7v10L12 21.5 3.5 17V7Z" />
      <path d="M3.5 7 12 11.5 20.5 7M12 11.5v10M7.75 4.75 16.25 9.25" />
    </svg>
  );
}

export default function StockCell({ spools, refills, spoolTitle = "Spule", refillTitle = "Refill" }) {
  if (spools === 0 && refills === 0) return <span className="stock-none">-</span>;
  return (
    <div className="stock-cell">
      {spools > 0 && (
        <span className="stock-item stock-spools" title={spoolTitle}>
          <SpoolIcon />
          <strong>{spools}</strong>
        </span>
      )}
      {spools > 0 && refills > 0 && <span className="stock-divider">|</span>}
      {refills > 0 && (
        <span className="stock-item stock-refills" title={refillTitle}>
          <RefillIcon />
          <strong>{refills}</strong>
        </span>
      )}
    </div>
  );
}
