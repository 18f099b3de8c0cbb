// Reading a Blob in the page's worker. FileReaderSync, the only way to read
// one synchronously, costs far more a call than a byte up to a few MiB, so
// a reader takes one large slice at a time and serves the small reads the
// run makes from it. The same size is the one Blobs are made in.
"use strict";

const cdb2xlsScheibe = 8 * 1024 * 1024;

class Cdb2xlsScheiben {
    constructor() { this.vergessen(); }

    // The next read takes a new slice.
    vergessen() {
        this.vorrat = new Uint8Array(0);  // the slice read last, from vorratAb on
        this.vorratAb = 0;
    }

    // The bytes from `stelle` on that the slice holds (none at the Blob's
    // end). Where the last slice does not hold `stelle`, a new one of
    // `quelle()` is read, at least `mindestens` bytes long, and handed to
    // `nachbessern(slice, stelle)` first. Throws what FileReaderSync throws.
    ab(stelle, quelle, mindestens = 0, nachbessern = null) {
        if (stelle < this.vorratAb || stelle >= this.vorratAb + this.vorrat.length) {
            const ende = stelle + Math.max(mindestens, cdb2xlsScheibe);
            this.vorrat = new Uint8Array(new FileReaderSync().readAsArrayBuffer(quelle().slice(stelle, ende)));
            this.vorratAb = stelle;
            if (nachbessern) nachbessern(this.vorrat, stelle);
        }
        return this.vorrat.subarray(stelle - this.vorratAb);
    }
}
