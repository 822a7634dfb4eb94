--
-- PostgreSQL database dump
--


-- Dumped from database version 15.18 (Debian 15.18-0+deb12u1)
-- Dumped by pg_dump version 15.18 (Debian 15.18-0+deb12u1)

SET statement_timeout = 0;
SET lock_timeout = 0;
SET idle_in_transaction_session_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;
SELECT pg_catalog.set_config('search_path', '', false);
SET check_function_bodies = false;
SET xmloption = content;
SET client_min_messages = warning;
SET row_security = off;

--
-- Name: kosystem; Type: SCHEMA; Schema: -; Owner: -
--

CREATE SCHEMA kosystem;


--
-- Name: tempdb; Type: SCHEMA; Schema: -; Owner: -
--

CREATE SCHEMA tempdb;


--
-- Name: ws_nocase; Type: COLLATION; Schema: public; Owner: -
--

CREATE COLLATION public.ws_nocase (provider = icu, deterministic = false, locale = 'und-u-ks-level2');


--
-- Name: bit; Type: DOMAIN; Schema: public; Owner: -
--

CREATE DOMAIN public."bit" AS smallint;


--
-- Name: money; Type: DOMAIN; Schema: public; Owner: -
--

CREATE DOMAIN public.money AS numeric(19,4);


--
-- Name: rowversion; Type: DOMAIN; Schema: public; Owner: -
--

CREATE DOMAIN public.rowversion AS bytea;


--
-- Name: tinyint; Type: DOMAIN; Schema: public; Owner: -
--

CREATE DOMAIN public.tinyint AS smallint;


--
-- Name: uniqueidentifier; Type: DOMAIN; Schema: public; Owner: -
--

CREATE DOMAIN public.uniqueidentifier AS character varying(36) COLLATE public.ws_nocase;


--
-- Name: ws_add(double precision, double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_add(a double precision, b double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT a + b$$;


--
-- Name: ws_add(numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_add(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT a + b$$;


--
-- Name: ws_add(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_add(a text, b text) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$SELECT a || b$$;


--
-- Name: ws_ceiling(double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_ceiling(x double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT ceil(x)$$;


--
-- Name: ws_ceiling(numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_ceiling(x numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT ceil(x)$$;


--
-- Name: ws_charindex(text, text, bigint); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_charindex(f text, s text, start bigint DEFAULT 1) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN f = '' THEN 0
            WHEN strpos(lower(substr(s COLLATE "C", greatest(start, 1)::int)), lower(f COLLATE "C")) = 0 THEN 0
            ELSE strpos(lower(substr(s COLLATE "C", greatest(start, 1)::int)), lower(f COLLATE "C"))
                 + greatest(start, 1)::int - 1 END $$;


--
-- Name: ws_cmp(double precision, double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_cmp(a double precision, b double precision) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN a < b THEN -1 WHEN a = b THEN 0 ELSE 1 END$$;


--
-- Name: ws_cmp(numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_cmp(a numeric, b numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$SELECT sign(a - b)::int$$;


--
-- Name: ws_cmp(numeric, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_cmp(a numeric, b text) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_cmp(a, public.ws_num(b))$$;


--
-- Name: ws_cmp(text, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_cmp(a text, b numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_cmp(public.ws_num(a), b)$$;


--
-- Name: ws_cmp(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_cmp(a text, b text) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN rtrim(a) COLLATE public.ws_nocase < rtrim(b) THEN -1
            WHEN rtrim(a) COLLATE public.ws_nocase = rtrim(b) THEN 0 ELSE 1 END $$;


--
-- Name: ws_cmp(timestamp without time zone, timestamp without time zone); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_cmp(a timestamp without time zone, b timestamp without time zone) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN a < b THEN -1 WHEN a = b THEN 0 ELSE 1 END$$;


--
-- Name: ws_dateadd(text, double precision, timestamp without time zone); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_dateadd(part text, n double precision, d timestamp without time zone) RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT d + trunc(n) * CASE public.ws_datepart_name(part)
  WHEN 'year' THEN interval '1 year' WHEN 'quarter' THEN interval '3 months' WHEN 'month' THEN interval '1 month'
  WHEN 'week' THEN interval '7 days' WHEN 'hour' THEN interval '1 hour' WHEN 'minute' THEN interval '1 minute'
  WHEN 'second' THEN interval '1 second' WHEN 'millisecond' THEN interval '1 millisecond'
  ELSE interval '1 day' END $$;


--
-- Name: ws_datediff(text, timestamp without time zone, timestamp without time zone); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_datediff(part text, a timestamp without time zone, b timestamp without time zone) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT (CASE public.ws_datepart_name(part)
  WHEN 'year' THEN extract(year FROM b) - extract(year FROM a)
  WHEN 'quarter' THEN (extract(year FROM b) - extract(year FROM a)) * 4 + extract(quarter FROM b) - extract(quarter FROM a)
  WHEN 'month' THEN (extract(year FROM b) - extract(year FROM a)) * 12 + extract(month FROM b) - extract(month FROM a)
  WHEN 'week' THEN ((b::date - extract(dow FROM b)::int) - (a::date - extract(dow FROM a)::int)) / 7
  WHEN 'hour' THEN extract(epoch FROM date_trunc('hour', b) - date_trunc('hour', a)) / 3600
  WHEN 'minute' THEN extract(epoch FROM date_trunc('minute', b) - date_trunc('minute', a)) / 60
  WHEN 'second' THEN extract(epoch FROM date_trunc('second', b) - date_trunc('second', a))
  WHEN 'millisecond' THEN round(extract(epoch FROM b - a) * 1000)
  ELSE b::date - a::date END)::int $$;


--
-- Name: ws_datepart(text, timestamp without time zone); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_datepart(part text, d timestamp without time zone) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT (CASE public.ws_datepart_name(part)
  WHEN 'year' THEN extract(year FROM d) WHEN 'quarter' THEN extract(quarter FROM d)
  WHEN 'month' THEN extract(month FROM d) WHEN 'dayofyear' THEN extract(doy FROM d)
  WHEN 'week' THEN (extract(doy FROM d)::int + extract(dow FROM date_trunc('year', d))::int - 1) / 7 + 1
  WHEN 'weekday' THEN extract(dow FROM d) + 1 WHEN 'hour' THEN extract(hour FROM d)
  WHEN 'minute' THEN extract(minute FROM d) WHEN 'second' THEN trunc(extract(second FROM d))
  WHEN 'millisecond' THEN mod(trunc(extract(milliseconds FROM d))::int, 1000)
  ELSE extract(day FROM d) END)::int $$;


--
-- Name: ws_datepart_name(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_datepart_name(part text) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE lower(part COLLATE "C")
  WHEN 'yy' THEN 'year' WHEN 'yyyy' THEN 'year' WHEN 'qq' THEN 'quarter' WHEN 'q' THEN 'quarter'
  WHEN 'mm' THEN 'month' WHEN 'm' THEN 'month' WHEN 'dy' THEN 'dayofyear' WHEN 'y' THEN 'dayofyear'
  WHEN 'dd' THEN 'day' WHEN 'd' THEN 'day' WHEN 'wk' THEN 'week' WHEN 'ww' THEN 'week'
  WHEN 'dw' THEN 'weekday' WHEN 'w' THEN 'weekday' WHEN 'hh' THEN 'hour' WHEN 'mi' THEN 'minute'
  WHEN 'n' THEN 'minute' WHEN 'ss' THEN 'second' WHEN 's' THEN 'second' WHEN 'ms' THEN 'millisecond'
  ELSE lower(part COLLATE "C") END $$;


--
-- Name: ws_div(double precision, double precision, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_div(a double precision, b double precision, mode integer) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.')::double precision
            WHEN mode = 1 THEN trunc(a / b) ELSE a / b END $$;


--
-- Name: ws_div(numeric, numeric, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_div(a numeric, b numeric, mode integer) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.')
            WHEN mode = 1 OR (mode = 2 AND scale(a) = 0 AND scale(b) = 0) THEN trunc(a / b)
            ELSE a / b END $$;


--
-- Name: ws_fit(text, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_fit(t text, len integer, fixed integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN t IS NULL THEN NULL
            WHEN len >= 0 AND length(t) > len THEN left(t, len)
            WHEN fixed <> 0 AND len > 0 THEN rpad(t, len)
            ELSE t END $$;


--
-- Name: ws_fit_number(text, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_fit_number(t text, len integer, fixed integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN len >= 0 AND length(t) > len THEN '*' ELSE public.ws_fit(t, len, fixed) END $$;


--
-- Name: ws_float_text(double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_float_text(x double precision) RETURNS text
    LANGUAGE plpgsql IMMUTABLE
    AS $$
DECLARE e int; r numeric; mant numeric; s text COLLATE "C";
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF x = 0 THEN RETURN '0'; END IF;
  e := floor(log(abs(x)::numeric));
  IF e >= -5 AND e < 6 THEN
    r := round(x::numeric, 5 - e);
    s := r::text;
    IF position('.' in s) > 0 THEN s := rtrim(rtrim(s, '0'), '.'); END IF;
    RETURN s;
  END IF;
  mant := round(x::numeric / power(10::numeric, e), 5);
  IF abs(mant) >= 10 THEN mant := mant / 10; e := e + 1; END IF;
  s := mant::text;
  IF position('.' in s) > 0 THEN s := rtrim(rtrim(s, '0'), '.'); END IF;
  RETURN s || 'e' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(abs(e)::text, 3, '0');
END $$;


--
-- Name: ws_floor(double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_floor(x double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT floor(x)$$;


--
-- Name: ws_floor(numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_floor(x numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT floor(x)$$;


--
-- Name: ws_getdate(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_getdate() RETURNS timestamp without time zone
    LANGUAGE sql
    AS $$SELECT date_trunc('milliseconds', clock_timestamp()::timestamp)$$;


--
-- Name: ws_getutcdate(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_getutcdate() RETURNS timestamp without time zone
    LANGUAGE sql
    AS $$SELECT date_trunc('milliseconds', clock_timestamp() AT TIME ZONE 'UTC')$$;


--
-- Name: ws_helpers_v1(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_helpers_v1() RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$SELECT 1$$;


--
-- Name: ws_idiv(bigint, bigint); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_idiv(a bigint, b bigint) RETURNS bigint
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.')::bigint ELSE a / b END $$;


--
-- Name: ws_int_range(numeric, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_int_range(v numeric, target text) RETURNS bigint
    LANGUAGE plpgsql IMMUTABLE
    AS $$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF (target = 'tinyint' AND (v < 0 OR v > 255)) OR (target = 'smallint' AND (v < -32768 OR v > 32767))
     OR (target = 'int' AND (v < -2147483648 OR v > 2147483647))
     OR (v < -9223372036854775808 OR v > 9223372036854775807) THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting expression to data type %.', target;
  END IF;
  RETURN v::bigint;
END $$;


--
-- Name: ws_isnumeric(numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_isnumeric(x numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN x IS NULL THEN 0 ELSE 1 END$$;


--
-- Name: ws_isnumeric(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_isnumeric(x text) RETURNS integer
    LANGUAGE sql IMMUTABLE
    AS $_$
SELECT CASE WHEN btrim(x COLLATE "C") ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN 1 ELSE 0 END $_$;


--
-- Name: ws_like(text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_like(v text, p text, esc text DEFAULT NULL::text) RETURNS integer
    LANGUAGE plpgsql IMMUTABLE
    AS $_$
DECLARE re text COLLATE "C" := '^'; i int := 1; n int := length(p); c text COLLATE "C"; inb boolean := false;
BEGIN
  IF v IS NULL OR p IS NULL THEN RETURN NULL; END IF;
  IF esc IS NOT NULL AND length(esc) <> 1 THEN
    RAISE EXCEPTION 'The escape character must be a single character.';
  END IF;
  WHILE i <= n LOOP
    c := substr(p COLLATE "C", i, 1);
    IF inb THEN
      IF c = ']' THEN re := re || ']'; inb := false;
      ELSIF c = '\' THEN re := re || '\\';
      ELSE re := re || c; END IF;
    ELSIF esc IS NOT NULL AND c = esc AND i < n THEN
      i := i + 1;
      re := re || '\' || substr(p COLLATE "C", i, 1);
    ELSIF c = '%' THEN re := re || '.*';
    ELSIF c = '_' THEN re := re || '.';
    ELSIF c = '[' AND strpos(substr(p COLLATE "C", i + 1), ']') > 0 THEN
      inb := true; re := re || '[';
      IF substr(p COLLATE "C", i + 1, 1) = '^' THEN re := re || '^'; i := i + 1; END IF;
    ELSIF c ~ '[.^$*+?(){}|\\\[\]]' THEN re := re || '\' || c;
    ELSE re := re || c; END IF;
    i := i + 1;
  END LOOP;
  RETURN CASE WHEN (v COLLATE "C") ~* (re || '$') THEN 1 ELSE 0 END;
END $_$;


--
-- Name: ws_mod(numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_mod(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN b = 0 THEN public.ws_raise('Divide by zero error encountered.') ELSE mod(a, b) END $$;


--
-- Name: ws_money_text(numeric, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_money_text(x numeric, style integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN style = 2 THEN round(x, 4)::text
            WHEN style = 1 THEN btrim(to_char(round(x, 2), 'FM999,999,999,999,999,990.00'))
            ELSE round(x, 2)::text END $$;


--
-- Name: ws_newid(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_newid() RETURNS character varying
    LANGUAGE sql
    AS $$SELECT upper(gen_random_uuid()::text)$$;


--
-- Name: ws_nullif(anyelement, anyelement); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_nullif(a anyelement, b anyelement) RETURNS anyelement
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN a = b THEN NULL ELSE a END$$;


--
-- Name: ws_nullif(double precision, double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_nullif(a double precision, b double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN a = b THEN NULL ELSE a END$$;


--
-- Name: ws_nullif(numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_nullif(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN a = b THEN NULL ELSE a END$$;


--
-- Name: ws_nullif(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_nullif(a text, b text) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN rtrim(a) COLLATE public.ws_nocase = rtrim(b) THEN NULL ELSE a END$$;


--
-- Name: ws_num(double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_num(x double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT x$$;


--
-- Name: ws_num(numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_num(x numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT x$$;


--
-- Name: ws_num(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_num(x text, target text DEFAULT 'int'::text) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE
    AS $_$
DECLARE t text COLLATE "C" := btrim(x COLLATE "C", E' \t\r\n');
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF t = '' THEN RETURN 0; END IF;
  IF t ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN RETURN t::numeric; END IF;
  RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %.', x, target;
END $_$;


--
-- Name: ws_raise(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_raise(msg text) RETURNS numeric
    LANGUAGE plpgsql
    AS $$
BEGIN RAISE EXCEPTION '%', msg; END $$;


--
-- Name: ws_replace(text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_replace(s text, f text, r text) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $_$
SELECT CASE WHEN f = '' THEN s
            ELSE regexp_replace(s COLLATE "C", regexp_replace(f COLLATE "C", '([.^$*+?()\[\]{}|\\])', '\\\1', 'g'),
                                replace(replace(r COLLATE "C", '\', '\\'), '&', '\&'), 'gi') END $_$;


--
-- Name: ws_replicate(text, bigint); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_replicate(s text, n bigint) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN n < 0 THEN NULL
            WHEN length(s)::numeric * n > 100000000 THEN public.ws_raise('REPLICATE result too long.')::text
            ELSE repeat(s, n::int) END $$;


--
-- Name: ws_right(text, bigint); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_right(s text, n bigint) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN n < 0 THEN public.ws_raise('Invalid length parameter passed to the right function.')::text
            ELSE right(s, least(n, 2147483647)::int) END $$;


--
-- Name: ws_round(double precision, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_round(x double precision, n integer, f integer DEFAULT 0) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT (CASE WHEN f <> 0 THEN trunc(x::numeric, n) ELSE round(x::numeric, n) END)::double precision$$;


--
-- Name: ws_round(numeric, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_round(x numeric, n integer, f integer DEFAULT 0) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN f <> 0 THEN trunc(x, n) ELSE round(x, n) END$$;


--
-- Name: ws_round_scale(double precision, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_round_scale(x double precision, s integer) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT round(x::numeric, s)::double precision$$;


--
-- Name: ws_round_scale(numeric, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_round_scale(x numeric, s integer) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT round(x, s)$$;


--
-- Name: ws_rowversion_stamp(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_rowversion_stamp() RETURNS trigger
    LANGUAGE plpgsql
    AS $$
BEGIN
  NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0],
           '\x' || lpad(to_hex(nextval('public.ws_rowversion_seq')), 16, '0')));
  RETURN NEW;
END $$;


--
-- Name: ws_str(double precision, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_str(x double precision, len integer DEFAULT 10, decimals integer DEFAULT 0) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_str(x::numeric, len, decimals)$$;


--
-- Name: ws_str(numeric, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_str(x numeric, len integer DEFAULT 10, decimals integer DEFAULT 0) RETURNS text
    LANGUAGE plpgsql IMMUTABLE
    AS $$
DECLARE d int := least(greatest(decimals, 0), 16); s text COLLATE "C";
BEGIN
  IF x IS NULL OR len IS NULL OR decimals IS NULL THEN RETURN NULL; END IF;
  IF len <= 0 OR len > 8000 THEN RETURN NULL; END IF;
  LOOP
    s := round(x, d)::text;
    EXIT WHEN length(s) <= len OR d = 0;
    d := d - 1;
  END LOOP;
  IF length(s) > len THEN RETURN repeat('*', len); END IF;
  RETURN lpad(s, len);
END $$;


--
-- Name: ws_substring(text, numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_substring(s text, start numeric, len numeric) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN len < 0 THEN public.ws_raise('Invalid length parameter passed to the substring function.')::text
            WHEN start + len <= greatest(start, 1) OR greatest(start, 1) > length(s) THEN ''
            ELSE substr(s, greatest(start, 1)::int, least(start + len - greatest(start, 1), 2147483647)::int) END $$;


--
-- Name: ws_to_binary(bytea, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_binary(x bytea, len integer, fixed integer) RETURNS bytea
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN len < 0 OR length(x) = len THEN x
            WHEN length(x) > len THEN substring(x FROM 1 FOR len)
            WHEN fixed <> 0 THEN x || decode(repeat('00', len - length(x)), 'hex') ELSE x END $$;


--
-- Name: ws_to_binary(bigint, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_binary(x bigint, len integer, fixed integer) RETURNS bytea
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_to_binary(int8send(x), len, fixed)$$;


--
-- Name: ws_to_binary(text, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_binary(x text, len integer, fixed integer) RETURNS bytea
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_to_binary(convert_to(x, 'UTF8'), len, fixed)$$;


--
-- Name: ws_to_bit(numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_bit(x numeric) RETURNS smallint
    LANGUAGE sql IMMUTABLE
    AS $$SELECT CASE WHEN x IS NULL THEN NULL WHEN x <> 0 THEN 1::smallint ELSE 0::smallint END$$;


--
-- Name: ws_to_bit(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_bit(x text) RETURNS smallint
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN x IS NULL THEN NULL
            WHEN lower(btrim(x COLLATE "C")) = 'true' THEN 1::smallint
            WHEN lower(btrim(x COLLATE "C")) = 'false' THEN 0::smallint
            ELSE public.ws_to_bit(public.ws_num(x, 'bit')) END $$;


--
-- Name: ws_to_datetime(date, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_datetime(x date, style integer DEFAULT 0) RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE
    AS $$SELECT x::timestamp$$;


--
-- Name: ws_to_datetime(double precision, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_datetime(x double precision, style integer DEFAULT 0) RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE
    AS $$SELECT timestamp '1900-01-01' + x * interval '1 day'$$;


--
-- Name: ws_to_datetime(text, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_datetime(x text, style integer DEFAULT 0) RETURNS timestamp without time zone
    LANGUAGE plpgsql IMMUTABLE
    AS $_$
DECLARE
  t text COLLATE "C" := btrim(x COLLATE "C");
  m text[] COLLATE "C";
  d date;
  tm text COLLATE "C" := '';
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF t = '' THEN RETURN timestamp '1900-01-01'; END IF;
  m := regexp_match(t, '^([0-9]{4})-?([0-9]{1,2})-?([0-9]{1,2})(?:[ T]+(.*))?$');
  IF m IS NULL THEN
    m := regexp_match(t, '^([0-9]{4})([0-9]{2})([0-9]{2})(?: +(.*))?$');
  END IF;
  IF m IS NULL THEN
    m := regexp_match(t, '^([0-9]{4})[/.]([0-9]{1,2})[/.]([0-9]{1,2})(?: +(.*))?$');
  END IF;
  IF m IS NULL THEN
    m := regexp_match(t, '^([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4})(?: +(.*))?$');
    IF m IS NOT NULL THEN
      IF style IN (103, 104, 105) THEN m := ARRAY[m[3], m[2], m[1], m[4]];
      ELSE m := ARRAY[m[3], m[1], m[2], m[4]]; END IF;
    END IF;
  END IF;
  IF m IS NULL AND t ~ '^[0-9]{1,2}:[0-9]{2}' THEN
    m := ARRAY['1900', '1', '1', t];
  END IF;
  IF m IS NULL THEN
    BEGIN
      RETURN t::timestamp;
    EXCEPTION WHEN others THEN
      RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.';
    END;
  END IF;
  BEGIN
    d := make_date(m[1]::int, m[2]::int, m[3]::int);
    tm := coalesce(m[4], '');
    IF tm = '' THEN RETURN d::timestamp; END IF;
    RETURN d + tm::time;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.';
  END;
END $_$;


--
-- Name: ws_to_datetime(timestamp without time zone, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_datetime(x timestamp without time zone, style integer DEFAULT 0) RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE
    AS $$SELECT x$$;


--
-- Name: ws_to_decimal(double precision, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_decimal(x double precision, p integer, s integer) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_to_decimal(x::numeric, p, s)$$;


--
-- Name: ws_to_decimal(numeric, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_decimal(x numeric, p integer, s integer) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE
    AS $$
DECLARE r numeric := round(x, s);
BEGIN
  IF r IS NOT NULL AND abs(r) >= power(10::numeric, p - s) THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting numeric to data type numeric.';
  END IF;
  RETURN r;
END $$;


--
-- Name: ws_to_decimal(text, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_decimal(x text, p integer, s integer) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_to_decimal(public.ws_num(x, 'numeric'), p, s)$$;


--
-- Name: ws_to_float(numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_float(x numeric) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT x::double precision$$;


--
-- Name: ws_to_float(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_float(x text) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_num(x, 'float')::double precision$$;


--
-- Name: ws_to_int(double precision, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_int(x double precision, target text DEFAULT 'int'::text) RETURNS bigint
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_int_range(trunc(x::numeric), target)$$;


--
-- Name: ws_to_int(numeric, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_int(x numeric, target text DEFAULT 'int'::text) RETURNS bigint
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_int_range(trunc(x), target)$$;


--
-- Name: ws_to_int(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_int(x text, target text DEFAULT 'int'::text) RETURNS bigint
    LANGUAGE plpgsql IMMUTABLE
    AS $_$
DECLARE t text COLLATE "C" := btrim(x COLLATE "C", E' \t\r\n');
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF t = '' THEN RETURN 0; END IF;
  IF t !~ '^[+-]?[0-9]+$' THEN
    RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %.', x, target;
  END IF;
  RETURN public.ws_int_range(t::numeric, target);
END $_$;


--
-- Name: ws_to_int(timestamp without time zone, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_int(x timestamp without time zone, target text DEFAULT 'int'::text) RETURNS bigint
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_int_range(round(extract(epoch FROM x - timestamp '1900-01-01') / 86400), target)$$;


--
-- Name: ws_to_money(bytea); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_money(x bytea) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT round((('x' || lpad(encode(x, 'hex'), 16, '0'))::bit(64)::bigint)::numeric / 10000, 4) $$;


--
-- Name: ws_to_money(double precision); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_money(x double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT round(x::numeric, 4)$$;


--
-- Name: ws_to_money(numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_money(x numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT round(x, 4)$$;


--
-- Name: ws_to_money(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_money(x text) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    AS $$SELECT round(public.ws_num(x, 'money'), 4)$$;


--
-- Name: ws_to_text(bytea, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x bytea, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT public.ws_fit(CASE WHEN style = 1 THEN '0x' || upper(encode(x, 'hex')) WHEN style = 2 THEN upper(encode(x, 'hex'))
                          ELSE convert_from(x, 'UTF8') END, len, fixed) $$;


--
-- Name: ws_to_text(date, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x date, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql STABLE
    AS $$SELECT public.ws_to_text(x::timestamp, len, fixed, style, src, scale)$$;


--
-- Name: ws_to_text(double precision, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x double precision, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN src IN (3, 4, 5, 6) THEN public.ws_to_text(x::numeric, len, fixed, style, src, scale)
            ELSE public.ws_fit_number(public.ws_float_text(x), len, fixed) END $$;


--
-- Name: ws_to_text(integer, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x integer, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_to_text(x::numeric, len, fixed, style, CASE WHEN src = 0 THEN 3 ELSE src END, scale)$$;


--
-- Name: ws_to_text(bigint, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x bigint, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_to_text(x::numeric, len, fixed, style, CASE WHEN src = 0 THEN 3 ELSE src END, scale)$$;


--
-- Name: ws_to_text(numeric, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x numeric, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT public.ws_fit_number(CASE WHEN src IN (3, 4) THEN trunc(x)::text
                                 WHEN src = 6 THEN public.ws_money_text(x, style)
                                 WHEN src = 7 THEN public.ws_float_text(x::double precision)
                                 WHEN src = 5 THEN round(x, scale)::text
                                 ELSE x::text END, len, fixed) $$;


--
-- Name: ws_to_text(text, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x text, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$SELECT public.ws_fit(x, len, fixed)$$;


--
-- Name: ws_to_text(timestamp without time zone, integer, integer, integer, integer, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ws_to_text(x timestamp without time zone, len integer, fixed integer, style integer, src integer, scale integer) RETURNS text
    LANGUAGE sql STABLE
    AS $$
SELECT public.ws_fit(CASE
  WHEN style IN (20, 120) THEN to_char(x, 'YYYY-MM-DD HH24:MI:SS')
  WHEN style IN (21, 25, 121) THEN to_char(x, 'YYYY-MM-DD HH24:MI:SS.MS')
  WHEN style = 126 THEN to_char(x, 'YYYY-MM-DD"T"HH24:MI:SS.MS')
  WHEN style = 23 THEN to_char(x, 'YYYY-MM-DD')
  WHEN style = 112 THEN to_char(x, 'YYYYMMDD')
  WHEN style = 12 THEN to_char(x, 'YYMMDD')
  WHEN style = 101 THEN to_char(x, 'MM/DD/YYYY')
  WHEN style = 1 THEN to_char(x, 'MM/DD/YY')
  WHEN style = 102 THEN to_char(x, 'YYYY.MM.DD')
  WHEN style = 103 THEN to_char(x, 'DD/MM/YYYY')
  WHEN style = 111 THEN to_char(x, 'YYYY/MM/DD')
  WHEN style IN (8, 108) THEN to_char(x, 'HH24:MI:SS')
  ELSE (ARRAY['Jan','Feb','Mar','Apr','May','Jun','Jul','Aug','Sep','Oct','Nov','Dec'])[extract(month FROM x)::int]
       || ' ' || lpad(extract(day FROM x)::int::text, 2) || ' ' || to_char(x, 'YYYY') || ' '
       || lpad(((extract(hour FROM x)::int + 11) % 12 + 1)::text, 2) || ':' || to_char(x, 'MI')
       || CASE WHEN extract(hour FROM x) < 12 THEN 'AM' ELSE 'PM' END
  END, len, fixed) $$;


SET default_tablespace = '';

SET default_table_access_method = heap;

--
-- Name: ua_account; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_account (
    cacc_id character varying(3) NOT NULL COLLATE public.ws_nocase,
    cacc_name character varying(60) NOT NULL COLLATE public.ws_nocase,
    cunitname character varying(255) COLLATE public.ws_nocase,
    cdbname character varying(128) NOT NULL COLLATE public.ws_nocase,
    dcreate timestamp(3) without time zone DEFAULT public.ws_getdate(),
    bdisabled public."bit" DEFAULT 0 NOT NULL
);


--
-- Name: TABLE ua_account; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_account IS 'Ua_Account';


--
-- Name: COLUMN ua_account.cacc_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_account.cacc_id IS 'cAcc_Id';


--
-- Name: COLUMN ua_account.cacc_name; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_account.cacc_name IS 'cAcc_Name';


--
-- Name: COLUMN ua_account.cunitname; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_account.cunitname IS 'cUnitName';


--
-- Name: COLUMN ua_account.cdbname; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_account.cdbname IS 'cDbName';


--
-- Name: COLUMN ua_account.dcreate; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_account.dcreate IS 'dCreate';


--
-- Name: COLUMN ua_account.bdisabled; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_account.bdisabled IS 'bDisabled';


--
-- Name: ua_accountuser; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_accountuser (
    cacc_id character varying(3) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(20) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE ua_accountuser; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_accountuser IS 'Ua_AccountUser';


--
-- Name: COLUMN ua_accountuser.cacc_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_accountuser.cacc_id IS 'cAcc_Id';


--
-- Name: COLUMN ua_accountuser.cuser_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_accountuser.cuser_id IS 'cUser_Id';


--
-- Name: ua_auth; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_auth (
    cauth_id character varying(50) NOT NULL COLLATE public.ws_nocase,
    cauth_name character varying(255) COLLATE public.ws_nocase,
    csub_id character varying(10) COLLATE public.ws_nocase,
    csupauth_id character varying(50) COLLATE public.ws_nocase,
    igrade smallint DEFAULT 1,
    bendflag public."bit" DEFAULT 1,
    bexclusive public."bit" DEFAULT 0 NOT NULL
);


--
-- Name: COLUMN ua_auth.cauth_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_auth.cauth_id IS 'cAuth_Id';


--
-- Name: COLUMN ua_auth.cauth_name; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_auth.cauth_name IS 'cAuth_Name';


--
-- Name: COLUMN ua_auth.csub_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_auth.csub_id IS 'cSub_Id';


--
-- Name: COLUMN ua_auth.csupauth_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_auth.csupauth_id IS 'cSupAuth_Id';


--
-- Name: COLUMN ua_auth.igrade; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_auth.igrade IS 'iGrade';


--
-- Name: COLUMN ua_auth.bendflag; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_auth.bendflag IS 'bEndFlag';


--
-- Name: COLUMN ua_auth.bexclusive; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_auth.bexclusive IS 'bExclusive';


--
-- Name: ua_holdauth; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_holdauth (
    cacc_id character varying(3) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(20) NOT NULL COLLATE public.ws_nocase,
    cauth_id character varying(50) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE ua_holdauth; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_holdauth IS 'Ua_HoldAuth';


--
-- Name: COLUMN ua_holdauth.cacc_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_holdauth.cacc_id IS 'cAcc_Id';


--
-- Name: COLUMN ua_holdauth.cuser_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_holdauth.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN ua_holdauth.cauth_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_holdauth.cauth_id IS 'cAuth_Id';


--
-- Name: ua_loginfailure; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_loginfailure (
    cacc_id character varying(3) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(100) NOT NULL COLLATE public.ws_nocase,
    ifailures integer DEFAULT 0 NOT NULL,
    dlastfailure timestamp(3) without time zone DEFAULT public.ws_getutcdate()
);


--
-- Name: TABLE ua_loginfailure; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_loginfailure IS 'Ua_LoginFailure';


--
-- Name: COLUMN ua_loginfailure.cacc_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginfailure.cacc_id IS 'cAcc_Id';


--
-- Name: COLUMN ua_loginfailure.cuser_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginfailure.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN ua_loginfailure.ifailures; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginfailure.ifailures IS 'iFailures';


--
-- Name: COLUMN ua_loginfailure.dlastfailure; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginfailure.dlastfailure IS 'dLastFailure';


--
-- Name: ua_loginsession; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_loginsession (
    isessionid integer NOT NULL,
    csessionkey character varying(40) NOT NULL COLLATE public.ws_nocase,
    cacc_id character varying(3) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(20) NOT NULL COLLATE public.ws_nocase,
    cstation character varying(100) COLLATE public.ws_nocase,
    iprocessid integer,
    iterminalid integer,
    dlogin timestamp(3) without time zone DEFAULT public.ws_getutcdate(),
    dheartbeat timestamp(3) without time zone DEFAULT public.ws_getutcdate()
);


--
-- Name: TABLE ua_loginsession; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_loginsession IS 'Ua_LoginSession';


--
-- Name: COLUMN ua_loginsession.isessionid; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.isessionid IS 'iSessionId';


--
-- Name: COLUMN ua_loginsession.csessionkey; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.csessionkey IS 'cSessionKey';


--
-- Name: COLUMN ua_loginsession.cacc_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.cacc_id IS 'cAcc_Id';


--
-- Name: COLUMN ua_loginsession.cuser_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN ua_loginsession.cstation; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.cstation IS 'cStation';


--
-- Name: COLUMN ua_loginsession.iprocessid; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.iprocessid IS 'iProcessId';


--
-- Name: COLUMN ua_loginsession.iterminalid; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.iterminalid IS 'iTerminalId';


--
-- Name: COLUMN ua_loginsession.dlogin; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.dlogin IS 'dLogin';


--
-- Name: COLUMN ua_loginsession.dheartbeat; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_loginsession.dheartbeat IS 'dHeartbeat';


--
-- Name: ua_loginsession_isessionid_seq; Type: SEQUENCE; Schema: kosystem; Owner: -
--

ALTER TABLE kosystem.ua_loginsession ALTER COLUMN isessionid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME kosystem.ua_loginsession_isessionid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: ua_period; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_period (
    cacc_id character varying(3) NOT NULL COLLATE public.ws_nocase,
    iyear smallint NOT NULL,
    iid smallint NOT NULL,
    dbegin timestamp(3) without time zone NOT NULL,
    dend timestamp(3) without time zone NOT NULL
);


--
-- Name: TABLE ua_period; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_period IS 'Ua_Period';


--
-- Name: COLUMN ua_period.cacc_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_period.cacc_id IS 'cAcc_Id';


--
-- Name: COLUMN ua_period.iyear; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_period.iyear IS 'iYear';


--
-- Name: COLUMN ua_period.iid; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_period.iid IS 'iId';


--
-- Name: COLUMN ua_period.dbegin; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_period.dbegin IS 'dBegin';


--
-- Name: COLUMN ua_period.dend; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_period.dend IS 'dEnd';


--
-- Name: ua_task; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_task (
    autoid integer NOT NULL,
    cacc_id character varying(3) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(20) NOT NULL COLLATE public.ws_nocase,
    cauth_id character varying(50) NOT NULL COLLATE public.ws_nocase,
    cstation character varying(100) COLLATE public.ws_nocase,
    isessionid integer,
    dbegin timestamp(3) without time zone DEFAULT public.ws_getutcdate()
);


--
-- Name: TABLE ua_task; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_task IS 'Ua_Task';


--
-- Name: COLUMN ua_task.cacc_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_task.cacc_id IS 'cAcc_Id';


--
-- Name: COLUMN ua_task.cuser_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_task.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN ua_task.cauth_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_task.cauth_id IS 'cAuth_Id';


--
-- Name: COLUMN ua_task.cstation; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_task.cstation IS 'cStation';


--
-- Name: COLUMN ua_task.isessionid; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_task.isessionid IS 'iSessionId';


--
-- Name: COLUMN ua_task.dbegin; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_task.dbegin IS 'dBegin';


--
-- Name: ua_task_autoid_seq; Type: SEQUENCE; Schema: kosystem; Owner: -
--

ALTER TABLE kosystem.ua_task ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME kosystem.ua_task_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: ua_user; Type: TABLE; Schema: kosystem; Owner: -
--

CREATE TABLE kosystem.ua_user (
    cuser_id character varying(20) NOT NULL COLLATE public.ws_nocase,
    cuser_name character varying(40) NOT NULL COLLATE public.ws_nocase,
    cpassword character varying(128) COLLATE public.ws_nocase,
    clanguage character varying(10) DEFAULT 'zh-CN'::text COLLATE public.ws_nocase,
    badmin public."bit" DEFAULT 0 NOT NULL,
    bdisabled public."bit" DEFAULT 0 NOT NULL,
    dcreate timestamp(3) without time zone DEFAULT public.ws_getdate()
);


--
-- Name: TABLE ua_user; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON TABLE kosystem.ua_user IS 'Ua_User';


--
-- Name: COLUMN ua_user.cuser_id; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_user.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN ua_user.cuser_name; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_user.cuser_name IS 'cUser_Name';


--
-- Name: COLUMN ua_user.cpassword; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_user.cpassword IS 'cPassword';


--
-- Name: COLUMN ua_user.clanguage; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_user.clanguage IS 'cLanguage';


--
-- Name: COLUMN ua_user.badmin; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_user.badmin IS 'bAdmin';


--
-- Name: COLUMN ua_user.bdisabled; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_user.bdisabled IS 'bDisabled';


--
-- Name: COLUMN ua_user.dcreate; Type: COMMENT; Schema: kosystem; Owner: -
--

COMMENT ON COLUMN kosystem.ua_user.dcreate IS 'dCreate';


--
-- Name: aa_columndic_base; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.aa_columndic_base (
    ckey character varying(100) NOT NULL COLLATE public.ws_nocase,
    cfld character varying(100) NOT NULL COLLATE public.ws_nocase,
    localeid character varying(10) NOT NULL COLLATE public.ws_nocase,
    ccaption character varying(255) COLLATE public.ws_nocase
);


--
-- Name: COLUMN aa_columndic_base.localeid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columndic_base.localeid IS 'LocaleID';


--
-- Name: aa_columnset; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.aa_columnset (
    ckey character varying(100) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cname character varying(100) COLLATE public.ws_nocase,
    dmodified timestamp(3) without time zone DEFAULT public.ws_getdate()
);


--
-- Name: TABLE aa_columnset; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.aa_columnset IS 'AA_ColumnSet';


--
-- Name: COLUMN aa_columnset.ckey; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnset.ckey IS 'cKey';


--
-- Name: COLUMN aa_columnset.cuser_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnset.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN aa_columnset.cname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnset.cname IS 'cName';


--
-- Name: COLUMN aa_columnset.dmodified; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnset.dmodified IS 'dModified';


--
-- Name: aa_columnsetitem; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.aa_columnsetitem (
    ckey character varying(100) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfld character varying(100) NOT NULL COLLATE public.ws_nocase,
    icolpos integer NOT NULL,
    cexpression character varying(1000) COLLATE public.ws_nocase,
    ccaption character varying(100) COLLATE public.ws_nocase,
    iwidth integer,
    bvisible public."bit" DEFAULT 1 NOT NULL,
    bneedsum public."bit" DEFAULT 0 NOT NULL,
    cformat character varying(60) COLLATE public.ws_nocase,
    iorderpos integer,
    borderdesc public."bit" DEFAULT 0 NOT NULL
);


--
-- Name: TABLE aa_columnsetitem; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.aa_columnsetitem IS 'AA_ColumnSetItem';


--
-- Name: COLUMN aa_columnsetitem.ckey; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.ckey IS 'cKey';


--
-- Name: COLUMN aa_columnsetitem.cuser_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN aa_columnsetitem.cfld; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.cfld IS 'cFld';


--
-- Name: COLUMN aa_columnsetitem.icolpos; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.icolpos IS 'iColPos';


--
-- Name: COLUMN aa_columnsetitem.cexpression; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.cexpression IS 'cExpression';


--
-- Name: COLUMN aa_columnsetitem.ccaption; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.ccaption IS 'cCaption';


--
-- Name: COLUMN aa_columnsetitem.iwidth; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.iwidth IS 'iWidth';


--
-- Name: COLUMN aa_columnsetitem.bvisible; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.bvisible IS 'bVisible';


--
-- Name: COLUMN aa_columnsetitem.bneedsum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.bneedsum IS 'bNeedSum';


--
-- Name: COLUMN aa_columnsetitem.cformat; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.cformat IS 'cFormat';


--
-- Name: COLUMN aa_columnsetitem.iorderpos; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.iorderpos IS 'iOrderPos';


--
-- Name: COLUMN aa_columnsetitem.borderdesc; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_columnsetitem.borderdesc IS 'bOrderDesc';


--
-- Name: aa_dataauth; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.aa_dataauth (
    autoid integer NOT NULL,
    cuser_id character varying(20) NOT NULL COLLATE public.ws_nocase,
    cauthkind character varying(30) NOT NULL COLLATE public.ws_nocase,
    cauthtype character varying(2) DEFAULT 'W'::text NOT NULL COLLATE public.ws_nocase,
    cvalue character varying(60) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE aa_dataauth; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.aa_dataauth IS 'AA_DataAuth';


--
-- Name: COLUMN aa_dataauth.cuser_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauth.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN aa_dataauth.cauthkind; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauth.cauthkind IS 'cAuthKind';


--
-- Name: COLUMN aa_dataauth.cauthtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauth.cauthtype IS 'cAuthType';


--
-- Name: COLUMN aa_dataauth.cvalue; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauth.cvalue IS 'cValue';


--
-- Name: aa_dataauth_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.aa_dataauth ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.aa_dataauth_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: aa_dataauthkind; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.aa_dataauthkind (
    cauthkind character varying(30) NOT NULL COLLATE public.ws_nocase,
    ccaption character varying(60) COLLATE public.ws_nocase,
    ckeycolumn character varying(60) NOT NULL COLLATE public.ws_nocase,
    bcontrol public."bit" DEFAULT 0 NOT NULL
);


--
-- Name: TABLE aa_dataauthkind; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.aa_dataauthkind IS 'AA_DataAuthKind';


--
-- Name: COLUMN aa_dataauthkind.cauthkind; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauthkind.cauthkind IS 'cAuthKind';


--
-- Name: COLUMN aa_dataauthkind.ccaption; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauthkind.ccaption IS 'cCaption';


--
-- Name: COLUMN aa_dataauthkind.ckeycolumn; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauthkind.ckeycolumn IS 'cKeyColumn';


--
-- Name: COLUMN aa_dataauthkind.bcontrol; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.aa_dataauthkind.bcontrol IS 'bControl';


--
-- Name: accinformation; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.accinformation (
    csysid character varying(10) NOT NULL COLLATE public.ws_nocase,
    cid integer NOT NULL,
    cname character varying(60) NOT NULL COLLATE public.ws_nocase,
    ccaption character varying(100) COLLATE public.ws_nocase,
    cvalue character varying(255) COLLATE public.ws_nocase,
    cdefault character varying(255) COLLATE public.ws_nocase
);


--
-- Name: COLUMN accinformation.csysid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.accinformation.csysid IS 'cSysID';


--
-- Name: COLUMN accinformation.cid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.accinformation.cid IS 'cID';


--
-- Name: COLUMN accinformation.cname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.accinformation.cname IS 'cName';


--
-- Name: COLUMN accinformation.ccaption; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.accinformation.ccaption IS 'cCaption';


--
-- Name: COLUMN accinformation.cvalue; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.accinformation.cvalue IS 'cValue';


--
-- Name: COLUMN accinformation.cdefault; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.accinformation.cdefault IS 'cDefault';


--
-- Name: bank; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bank (
    cbcode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cbname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE bank; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.bank IS 'Bank';


--
-- Name: COLUMN bank.cbcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.bank.cbcode IS 'cBCode';


--
-- Name: COLUMN bank.cbname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.bank.cbname IS 'cBName';


--
-- Name: computationgroup; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.computationgroup (
    cgroupcode character varying(35) NOT NULL COLLATE public.ws_nocase,
    cgroupname character varying(255) COLLATE public.ws_nocase,
    igrouptype smallint DEFAULT 0 NOT NULL
);


--
-- Name: TABLE computationgroup; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.computationgroup IS 'ComputationGroup';


--
-- Name: COLUMN computationgroup.cgroupcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationgroup.cgroupcode IS 'cGroupCode';


--
-- Name: COLUMN computationgroup.cgroupname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationgroup.cgroupname IS 'cGroupName';


--
-- Name: computationunit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.computationunit (
    ccomunitcode character varying(35) NOT NULL COLLATE public.ws_nocase,
    ccomunitname character varying(60) NOT NULL COLLATE public.ws_nocase,
    cgroupcode character varying(35) NOT NULL COLLATE public.ws_nocase,
    bmainunit public."bit" DEFAULT 0 NOT NULL,
    ichangrate numeric(28,6),
    inumber smallint
);


--
-- Name: TABLE computationunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.computationunit IS 'ComputationUnit';


--
-- Name: COLUMN computationunit.ccomunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationunit.ccomunitcode IS 'cComUnitCode';


--
-- Name: COLUMN computationunit.ccomunitname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationunit.ccomunitname IS 'cComUnitName';


--
-- Name: COLUMN computationunit.cgroupcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationunit.cgroupcode IS 'cGroupCode';


--
-- Name: COLUMN computationunit.bmainunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationunit.bmainunit IS 'bMainUnit';


--
-- Name: COLUMN computationunit.ichangrate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationunit.ichangrate IS 'iChangRate';


--
-- Name: COLUMN computationunit.inumber; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.computationunit.inumber IS 'iNumber';


--
-- Name: currentstock; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.currentstock (
    autoid integer NOT NULL,
    itemid integer NOT NULL,
    cwhcode character varying(10) NOT NULL COLLATE public.ws_nocase,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree2 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree3 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree4 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree5 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree6 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree7 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree8 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree9 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cfree10 character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cbatch character varying(60) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    cvmivencode character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    isotype smallint DEFAULT 0 NOT NULL,
    isodid character varying(40) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iquantity numeric(28,6) DEFAULT 0,
    inum numeric(28,6) DEFAULT 0,
    ipeqty numeric(28,6) DEFAULT 0,
    ipenum numeric(28,6) DEFAULT 0,
    finquantity numeric(28,6) DEFAULT 0,
    finnum numeric(28,6) DEFAULT 0,
    foutquantity numeric(28,6) DEFAULT 0,
    foutnum numeric(28,6) DEFAULT 0,
    ftransinquantity numeric(28,6) DEFAULT 0,
    ftransinnum numeric(28,6) DEFAULT 0,
    ftransoutquantity numeric(28,6) DEFAULT 0,
    ftransoutnum numeric(28,6) DEFAULT 0,
    fstopquantity numeric(28,6) DEFAULT 0,
    fstopnum numeric(28,6) DEFAULT 0,
    dvdate timestamp(3) without time zone,
    dmdate timestamp(3) without time zone,
    imassdate integer,
    cmassunit smallint,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase
);


--
-- Name: TABLE currentstock; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.currentstock IS 'CurrentStock';


--
-- Name: COLUMN currentstock.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.autoid IS 'AutoID';


--
-- Name: COLUMN currentstock.itemid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.itemid IS 'ItemId';


--
-- Name: COLUMN currentstock.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cwhcode IS 'cWhCode';


--
-- Name: COLUMN currentstock.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cinvcode IS 'cInvCode';


--
-- Name: COLUMN currentstock.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree1 IS 'cFree1';


--
-- Name: COLUMN currentstock.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree2 IS 'cFree2';


--
-- Name: COLUMN currentstock.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree3 IS 'cFree3';


--
-- Name: COLUMN currentstock.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree4 IS 'cFree4';


--
-- Name: COLUMN currentstock.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree5 IS 'cFree5';


--
-- Name: COLUMN currentstock.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree6 IS 'cFree6';


--
-- Name: COLUMN currentstock.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree7 IS 'cFree7';


--
-- Name: COLUMN currentstock.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree8 IS 'cFree8';


--
-- Name: COLUMN currentstock.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree9 IS 'cFree9';


--
-- Name: COLUMN currentstock.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cfree10 IS 'cFree10';


--
-- Name: COLUMN currentstock.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatch IS 'cBatch';


--
-- Name: COLUMN currentstock.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.iquantity IS 'iQuantity';


--
-- Name: COLUMN currentstock.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.inum IS 'iNum';


--
-- Name: COLUMN currentstock.finquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.finquantity IS 'fInQuantity';


--
-- Name: COLUMN currentstock.finnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.finnum IS 'fInNum';


--
-- Name: COLUMN currentstock.foutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.foutquantity IS 'fOutQuantity';


--
-- Name: COLUMN currentstock.foutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.foutnum IS 'fOutNum';


--
-- Name: COLUMN currentstock.ftransinquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.ftransinquantity IS 'fTransInQuantity';


--
-- Name: COLUMN currentstock.ftransinnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.ftransinnum IS 'fTransInNum';


--
-- Name: COLUMN currentstock.ftransoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.ftransoutquantity IS 'fTransOutQuantity';


--
-- Name: COLUMN currentstock.ftransoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.ftransoutnum IS 'fTransOutNum';


--
-- Name: COLUMN currentstock.fstopquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.fstopquantity IS 'fStopQuantity';


--
-- Name: COLUMN currentstock.fstopnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.fstopnum IS 'fStopNum';


--
-- Name: COLUMN currentstock.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.dvdate IS 'dVDate';


--
-- Name: COLUMN currentstock.dmdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.dmdate IS 'dMdate';


--
-- Name: COLUMN currentstock.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.imassdate IS 'iMassDate';


--
-- Name: COLUMN currentstock.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN currentstock.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN currentstock.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN currentstock.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN currentstock.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN currentstock.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN currentstock.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN currentstock.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN currentstock.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN currentstock.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN currentstock.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN currentstock.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN currentstock.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN currentstock.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.currentstock.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: currentstock_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.currentstock ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.currentstock_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: customer; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.customer (
    ccuscode character varying(20) NOT NULL COLLATE public.ws_nocase,
    ccusname character varying(255) COLLATE public.ws_nocase,
    ccusabbname character varying(60) COLLATE public.ws_nocase,
    ccccode character varying(20) COLLATE public.ws_nocase,
    iid integer
);


--
-- Name: TABLE customer; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.customer IS 'Customer';


--
-- Name: COLUMN customer.ccuscode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.customer.ccuscode IS 'cCusCode';


--
-- Name: COLUMN customer.ccusname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.customer.ccusname IS 'cCusName';


--
-- Name: COLUMN customer.ccusabbname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.customer.ccusabbname IS 'cCusAbbName';


--
-- Name: COLUMN customer.ccccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.customer.ccccode IS 'cCCCode';


--
-- Name: COLUMN customer.iid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.customer.iid IS 'iId';


--
-- Name: customerclass; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.customerclass (
    ccccode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cccname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE customerclass; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.customerclass IS 'CustomerClass';


--
-- Name: COLUMN customerclass.ccccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.customerclass.ccccode IS 'cCCCode';


--
-- Name: COLUMN customerclass.cccname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.customerclass.cccname IS 'cCCName';


--
-- Name: department; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.department (
    cdepcode character varying(12) NOT NULL COLLATE public.ws_nocase,
    cdepname character varying(255) NOT NULL COLLATE public.ws_nocase,
    idepgrade smallint DEFAULT 1,
    bdepend public."bit" DEFAULT 1
);


--
-- Name: TABLE department; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.department IS 'Department';


--
-- Name: COLUMN department.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.department.cdepcode IS 'cDepCode';


--
-- Name: COLUMN department.cdepname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.department.cdepname IS 'cDepName';


--
-- Name: COLUMN department.idepgrade; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.department.idepgrade IS 'iDepGrade';


--
-- Name: COLUMN department.bdepend; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.department.bdepend IS 'bDepEnd';


--
-- Name: ecoclass; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.ecoclass (
    cecocode character varying(20) NOT NULL COLLATE public.ws_nocase,
    ceconame character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE ecoclass; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.ecoclass IS 'EcoClass';


--
-- Name: COLUMN ecoclass.cecocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ecoclass.cecocode IS 'cEcoCode';


--
-- Name: COLUMN ecoclass.ceconame; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ecoclass.ceconame IS 'cEcoName';


--
-- Name: ex_order; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.ex_order (
    id integer NOT NULL,
    ccode character varying(30) COLLATE public.ws_nocase,
    ddate timestamp(3) without time zone,
    ccuscode character varying(20) COLLATE public.ws_nocase,
    ccloser character varying(20) COLLATE public.ws_nocase
);


--
-- Name: COLUMN ex_order.ccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_order.ccode IS 'cCode';


--
-- Name: COLUMN ex_order.ddate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_order.ddate IS 'dDate';


--
-- Name: COLUMN ex_order.ccuscode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_order.ccuscode IS 'cCusCode';


--
-- Name: COLUMN ex_order.ccloser; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_order.ccloser IS 'cCloser';


--
-- Name: ex_order_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.ex_order ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.ex_order_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: ex_orderdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.ex_orderdetail (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    clinecloser character varying(20) COLLATE public.ws_nocase,
    cfactorycode character varying(20) COLLATE public.ws_nocase
);


--
-- Name: COLUMN ex_orderdetail.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.irowno IS 'iRowNo';


--
-- Name: COLUMN ex_orderdetail.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cinvcode IS 'cInvCode';


--
-- Name: COLUMN ex_orderdetail.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree1 IS 'cFree1';


--
-- Name: COLUMN ex_orderdetail.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree2 IS 'cFree2';


--
-- Name: COLUMN ex_orderdetail.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree3 IS 'cFree3';


--
-- Name: COLUMN ex_orderdetail.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree4 IS 'cFree4';


--
-- Name: COLUMN ex_orderdetail.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree5 IS 'cFree5';


--
-- Name: COLUMN ex_orderdetail.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree6 IS 'cFree6';


--
-- Name: COLUMN ex_orderdetail.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree7 IS 'cFree7';


--
-- Name: COLUMN ex_orderdetail.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree8 IS 'cFree8';


--
-- Name: COLUMN ex_orderdetail.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree9 IS 'cFree9';


--
-- Name: COLUMN ex_orderdetail.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.cfree10 IS 'cFree10';


--
-- Name: COLUMN ex_orderdetail.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.ex_orderdetail.iquantity IS 'iQuantity';


--
-- Name: ex_orderdetail_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.ex_orderdetail ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.ex_orderdetail_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: expenseitem; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.expenseitem (
    cexpcode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cexpname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE expenseitem; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.expenseitem IS 'ExpenseItem';


--
-- Name: COLUMN expenseitem.cexpcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.expenseitem.cexpcode IS 'cExpCode';


--
-- Name: COLUMN expenseitem.cexpname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.expenseitem.cexpname IS 'cExpName';


--
-- Name: filterdefs; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.filterdefs (
    cfilterid character varying(40) NOT NULL COLLATE public.ws_nocase,
    cfiltername character varying(100) NOT NULL COLLATE public.ws_nocase,
    csubsysid character varying(10) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE filterdefs; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.filterdefs IS 'FilterDefs';


--
-- Name: COLUMN filterdefs.cfilterid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filterdefs.cfilterid IS 'cFilterID';


--
-- Name: COLUMN filterdefs.cfiltername; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filterdefs.cfiltername IS 'cFilterName';


--
-- Name: COLUMN filterdefs.csubsysid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filterdefs.csubsysid IS 'cSubSysID';


--
-- Name: filteritems; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.filteritems (
    cfilterid character varying(40) NOT NULL COLLATE public.ws_nocase,
    iorder integer NOT NULL,
    ckey character varying(100) NOT NULL COLLATE public.ws_nocase,
    ccaption character varying(60) NOT NULL COLLATE public.ws_nocase,
    ckind character varying(10) NOT NULL COLLATE public.ws_nocase,
    cvalues character varying(255) COLLATE public.ws_nocase
);


--
-- Name: TABLE filteritems; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.filteritems IS 'FilterItems';


--
-- Name: COLUMN filteritems.cfilterid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteritems.cfilterid IS 'cFilterID';


--
-- Name: COLUMN filteritems.iorder; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteritems.iorder IS 'iOrder';


--
-- Name: COLUMN filteritems.ckey; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteritems.ckey IS 'cKey';


--
-- Name: COLUMN filteritems.ccaption; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteritems.ccaption IS 'cCaption';


--
-- Name: COLUMN filteritems.ckind; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteritems.ckind IS 'cKind';


--
-- Name: COLUMN filteritems.cvalues; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteritems.cvalues IS 'cValues';


--
-- Name: filteruserdefaults; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.filteruserdefaults (
    cfilterid character varying(40) NOT NULL COLLATE public.ws_nocase,
    cuser_id character varying(20) NOT NULL COLLATE public.ws_nocase,
    ckey character varying(100) NOT NULL COLLATE public.ws_nocase,
    cvalue character varying(255) COLLATE public.ws_nocase,
    bshow public."bit" DEFAULT 1 NOT NULL
);


--
-- Name: TABLE filteruserdefaults; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.filteruserdefaults IS 'FilterUserDefaults';


--
-- Name: COLUMN filteruserdefaults.cfilterid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteruserdefaults.cfilterid IS 'cFilterID';


--
-- Name: COLUMN filteruserdefaults.cuser_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteruserdefaults.cuser_id IS 'cUser_Id';


--
-- Name: COLUMN filteruserdefaults.ckey; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteruserdefaults.ckey IS 'cKey';


--
-- Name: COLUMN filteruserdefaults.cvalue; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteruserdefaults.cvalue IS 'cValue';


--
-- Name: COLUMN filteruserdefaults.bshow; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.filteruserdefaults.bshow IS 'bShow';


--
-- Name: foreigncurrency; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.foreigncurrency (
    cexchcode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cexchname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE foreigncurrency; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.foreigncurrency IS 'ForeignCurrency';


--
-- Name: COLUMN foreigncurrency.cexchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.foreigncurrency.cexchcode IS 'cExchCode';


--
-- Name: COLUMN foreigncurrency.cexchname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.foreigncurrency.cexchname IS 'cExchName';


--
-- Name: hr_hi_person; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.hr_hi_person (
    cpsn_num character varying(20) NOT NULL COLLATE public.ws_nocase,
    cpsn_name character varying(255) NOT NULL COLLATE public.ws_nocase,
    cdept_num character varying(12) COLLATE public.ws_nocase
);


--
-- Name: inventory; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inventory (
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cinvname character varying(255) NOT NULL COLLATE public.ws_nocase,
    cinvaddcode character varying(255) COLLATE public.ws_nocase,
    cinvstd character varying(255) COLLATE public.ws_nocase,
    cinvccode character varying(12) COLLATE public.ws_nocase,
    cinvmnemcode character varying(60) COLLATE public.ws_nocase,
    iid integer,
    ccomunitcode character varying(35) COLLATE public.ws_nocase,
    cgroupcode character varying(35) COLLATE public.ws_nocase,
    igrouptype smallint DEFAULT 0 NOT NULL,
    casscomunitcode character varying(35) COLLATE public.ws_nocase,
    cstcomunitcode character varying(35) COLLATE public.ws_nocase,
    cpucomunitcode character varying(35) COLLATE public.ws_nocase,
    csacomunitcode character varying(35) COLLATE public.ws_nocase,
    csrpolicy character varying(2) COLLATE public.ws_nocase,
    bspecialorder public."bit" DEFAULT 0,
    btrack public."bit" DEFAULT 0,
    btracksalebill public."bit" DEFAULT 0,
    bcomsume public."bit" DEFAULT 0,
    batomodel public."bit" DEFAULT 0,
    binvmodel public."bit" DEFAULT 0,
    bservice public."bit" DEFAULT 0,
    binvtype public."bit" DEFAULT 0,
    bpurchase public."bit" DEFAULT 0,
    binvbatch public."bit" DEFAULT 0,
    binvquality public."bit" DEFAULT 0,
    bserial public."bit" DEFAULT 0,
    cmassunit smallint,
    imassdate integer,
    idrawbatch numeric(28,6),
    bkccutmantissa public."bit" DEFAULT 0,
    bfree1 public."bit" DEFAULT 0,
    bfree2 public."bit" DEFAULT 0,
    bfree3 public."bit" DEFAULT 0,
    bfree4 public."bit" DEFAULT 0,
    bfree5 public."bit" DEFAULT 0,
    bfree6 public."bit" DEFAULT 0,
    bfree7 public."bit" DEFAULT 0,
    bfree8 public."bit" DEFAULT 0,
    bfree9 public."bit" DEFAULT 0,
    bfree10 public."bit" DEFAULT 0,
    bconfigfree1 public."bit" DEFAULT 0,
    bconfigfree2 public."bit" DEFAULT 0,
    bconfigfree3 public."bit" DEFAULT 0,
    bconfigfree4 public."bit" DEFAULT 0,
    bconfigfree5 public."bit" DEFAULT 0,
    bconfigfree6 public."bit" DEFAULT 0,
    bconfigfree7 public."bit" DEFAULT 0,
    bconfigfree8 public."bit" DEFAULT 0,
    bconfigfree9 public."bit" DEFAULT 0,
    bconfigfree10 public."bit" DEFAULT 0,
    itopsum numeric(28,6),
    ilowsum numeric(28,6),
    isafenum numeric(28,6),
    falterbasenum numeric(28,6),
    iinvadvance numeric(28,6),
    ialteradvance numeric(28,6),
    cinvdefine1 character varying(120) COLLATE public.ws_nocase,
    cinvdefine2 character varying(120) COLLATE public.ws_nocase,
    cinvdefine3 character varying(120) COLLATE public.ws_nocase,
    cinvdefine4 character varying(120) COLLATE public.ws_nocase,
    cinvdefine5 character varying(120) COLLATE public.ws_nocase,
    cinvdefine6 character varying(120) COLLATE public.ws_nocase,
    cinvdefine7 character varying(120) COLLATE public.ws_nocase,
    cinvdefine8 character varying(120) COLLATE public.ws_nocase,
    cinvdefine9 character varying(120) COLLATE public.ws_nocase,
    cinvdefine10 character varying(120) COLLATE public.ws_nocase,
    cinvdefine11 character varying(120) COLLATE public.ws_nocase,
    cinvdefine12 character varying(120) COLLATE public.ws_nocase,
    cinvdefine13 numeric(28,6),
    cinvdefine14 numeric(28,6),
    cinvdefine15 timestamp(3) without time zone,
    cinvdefine16 timestamp(3) without time zone,
    iinvncost numeric(28,6),
    iinvrcost numeric(28,6),
    iinvsprice numeric(28,6),
    cvaluetype character varying(20) COLLATE public.ws_nocase
);


--
-- Name: TABLE inventory; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.inventory IS 'Inventory';


--
-- Name: COLUMN inventory.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvcode IS 'cInvCode';


--
-- Name: COLUMN inventory.cinvname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvname IS 'cInvName';


--
-- Name: COLUMN inventory.cinvaddcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvaddcode IS 'cInvAddCode';


--
-- Name: COLUMN inventory.cinvstd; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvstd IS 'cInvStd';


--
-- Name: COLUMN inventory.cinvccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvccode IS 'cInvCCode';


--
-- Name: COLUMN inventory.cinvmnemcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvmnemcode IS 'cInvMnemCode';


--
-- Name: COLUMN inventory.iid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.iid IS 'iId';


--
-- Name: COLUMN inventory.ccomunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.ccomunitcode IS 'cComUnitCode';


--
-- Name: COLUMN inventory.cgroupcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cgroupcode IS 'cGroupCode';


--
-- Name: COLUMN inventory.casscomunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.casscomunitcode IS 'cAssComUnitCode';


--
-- Name: COLUMN inventory.cstcomunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cstcomunitcode IS 'cSTComUnitCode';


--
-- Name: COLUMN inventory.cpucomunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cpucomunitcode IS 'cPUComUnitCode';


--
-- Name: COLUMN inventory.csacomunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.csacomunitcode IS 'cSAComUnitCode';


--
-- Name: COLUMN inventory.csrpolicy; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.csrpolicy IS 'cSRPolicy';


--
-- Name: COLUMN inventory.btrack; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.btrack IS 'bTrack';


--
-- Name: COLUMN inventory.btracksalebill; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.btracksalebill IS 'bTrackSaleBill';


--
-- Name: COLUMN inventory.bcomsume; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bcomsume IS 'bComsume';


--
-- Name: COLUMN inventory.batomodel; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.batomodel IS 'bATOModel';


--
-- Name: COLUMN inventory.bservice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bservice IS 'bService';


--
-- Name: COLUMN inventory.binvtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.binvtype IS 'bInvType';


--
-- Name: COLUMN inventory.bpurchase; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bpurchase IS 'bPurchase';


--
-- Name: COLUMN inventory.binvbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.binvbatch IS 'bInvBatch';


--
-- Name: COLUMN inventory.binvquality; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.binvquality IS 'bInvQuality';


--
-- Name: COLUMN inventory.bserial; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bserial IS 'bSerial';


--
-- Name: COLUMN inventory.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN inventory.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.imassdate IS 'iMassDate';


--
-- Name: COLUMN inventory.idrawbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.idrawbatch IS 'iDrawBatch';


--
-- Name: COLUMN inventory.bkccutmantissa; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bkccutmantissa IS 'bKCCutMantissa';


--
-- Name: COLUMN inventory.bconfigfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree1 IS 'BConfigFree1';


--
-- Name: COLUMN inventory.bconfigfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree2 IS 'BConfigFree2';


--
-- Name: COLUMN inventory.bconfigfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree3 IS 'BConfigFree3';


--
-- Name: COLUMN inventory.bconfigfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree4 IS 'BConfigFree4';


--
-- Name: COLUMN inventory.bconfigfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree5 IS 'BConfigFree5';


--
-- Name: COLUMN inventory.bconfigfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree6 IS 'BConfigFree6';


--
-- Name: COLUMN inventory.bconfigfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree7 IS 'BConfigFree7';


--
-- Name: COLUMN inventory.bconfigfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree8 IS 'BConfigFree8';


--
-- Name: COLUMN inventory.bconfigfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree9 IS 'BConfigFree9';


--
-- Name: COLUMN inventory.bconfigfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.bconfigfree10 IS 'BConfigFree10';


--
-- Name: COLUMN inventory.itopsum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.itopsum IS 'iTopSum';


--
-- Name: COLUMN inventory.ilowsum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.ilowsum IS 'iLowSum';


--
-- Name: COLUMN inventory.isafenum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.isafenum IS 'iSafeNum';


--
-- Name: COLUMN inventory.falterbasenum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.falterbasenum IS 'fAlterBaseNum';


--
-- Name: COLUMN inventory.iinvadvance; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.iinvadvance IS 'iInvAdvance';


--
-- Name: COLUMN inventory.ialteradvance; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.ialteradvance IS 'iAlterAdvance';


--
-- Name: COLUMN inventory.cinvdefine1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine1 IS 'cInvDefine1';


--
-- Name: COLUMN inventory.cinvdefine2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine2 IS 'cInvDefine2';


--
-- Name: COLUMN inventory.cinvdefine3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine3 IS 'cInvDefine3';


--
-- Name: COLUMN inventory.cinvdefine4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine4 IS 'cInvDefine4';


--
-- Name: COLUMN inventory.cinvdefine5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine5 IS 'cInvDefine5';


--
-- Name: COLUMN inventory.cinvdefine6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine6 IS 'cInvDefine6';


--
-- Name: COLUMN inventory.cinvdefine7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine7 IS 'cInvDefine7';


--
-- Name: COLUMN inventory.cinvdefine8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine8 IS 'cInvDefine8';


--
-- Name: COLUMN inventory.cinvdefine9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine9 IS 'cInvDefine9';


--
-- Name: COLUMN inventory.cinvdefine10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine10 IS 'cInvDefine10';


--
-- Name: COLUMN inventory.cinvdefine11; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine11 IS 'cInvDefine11';


--
-- Name: COLUMN inventory.cinvdefine12; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine12 IS 'cInvDefine12';


--
-- Name: COLUMN inventory.cinvdefine13; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine13 IS 'cInvDefine13';


--
-- Name: COLUMN inventory.cinvdefine14; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine14 IS 'cInvDefine14';


--
-- Name: COLUMN inventory.cinvdefine15; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine15 IS 'cInvDefine15';


--
-- Name: COLUMN inventory.cinvdefine16; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cinvdefine16 IS 'cInvDefine16';


--
-- Name: COLUMN inventory.iinvncost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.iinvncost IS 'iInvNCost';


--
-- Name: COLUMN inventory.iinvrcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.iinvrcost IS 'iInvRCost';


--
-- Name: COLUMN inventory.iinvsprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.iinvsprice IS 'iInvSPrice';


--
-- Name: COLUMN inventory.cvaluetype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory.cvaluetype IS 'cValueType';


--
-- Name: inventory_sub; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inventory_sub (
    cinvsubcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    iexpiratdatecalcu smallint DEFAULT 0,
    irequiretrackstyle smallint DEFAULT 0
);


--
-- Name: TABLE inventory_sub; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.inventory_sub IS 'Inventory_sub';


--
-- Name: COLUMN inventory_sub.cinvsubcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory_sub.cinvsubcode IS 'cInvSubCode';


--
-- Name: COLUMN inventory_sub.irequiretrackstyle; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventory_sub.irequiretrackstyle IS 'iRequireTrackStyle';


--
-- Name: inventoryclass; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inventoryclass (
    cinvccode character varying(12) NOT NULL COLLATE public.ws_nocase,
    cinvcname character varying(255) NOT NULL COLLATE public.ws_nocase,
    iinvcgrade smallint DEFAULT 1,
    binvcend public."bit" DEFAULT 1
);


--
-- Name: TABLE inventoryclass; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.inventoryclass IS 'InventoryClass';


--
-- Name: COLUMN inventoryclass.cinvccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventoryclass.cinvccode IS 'cInvCCode';


--
-- Name: COLUMN inventoryclass.cinvcname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventoryclass.cinvcname IS 'cInvCName';


--
-- Name: COLUMN inventoryclass.iinvcgrade; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventoryclass.iinvcgrade IS 'iInvCGrade';


--
-- Name: COLUMN inventoryclass.binvcend; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.inventoryclass.binvcend IS 'bInvCEnd';


--
-- Name: materialout_current; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.materialout_current (
    userid character varying(50) NOT NULL COLLATE public.ws_nocase,
    id integer NOT NULL,
    leftid integer NOT NULL,
    autoid integer NOT NULL,
    dsource character varying(20) NOT NULL COLLATE public.ws_nocase,
    cinvcode character varying(60) COLLATE public.ws_nocase,
    favaquantity numeric(28,6) DEFAULT 0,
    qty_kyjs numeric(28,6) DEFAULT 0,
    qty_yzsl numeric(28,6) DEFAULT 0,
    qty_yzjs numeric(28,6) DEFAULT 0,
    qty_cksl numeric(28,6) DEFAULT 0,
    qty_ckjs numeric(28,6) DEFAULT 0,
    demrate numeric(28,6),
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    dmdate timestamp(3) without time zone,
    dvdate timestamp(3) without time zone,
    imassdate integer,
    cmassunit smallint,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    dinvouchdate timestamp(3) without time zone,
    cbvencode character varying(20) COLLATE public.ws_nocase
);


--
-- Name: TABLE materialout_current; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.materialout_current IS 'MaterialOut_Current';


--
-- Name: materialout_subtable; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.materialout_subtable (
    userid character varying(50) NOT NULL COLLATE public.ws_nocase,
    qty_xy numeric(28,6),
    qty_xyjs numeric(28,6),
    qty_cksl numeric(28,6),
    qty_ckjs numeric(28,6),
    qty_sub numeric(28,6),
    js_sub numeric(28,6),
    soseq integer,
    sotype smallint,
    sodid character varying(40) COLLATE public.ws_nocase,
    socode character varying(30) COLLATE public.ws_nocase,
    allocateid integer,
    modid integer,
    opseq integer,
    opdecs character varying(255) COLLATE public.ws_nocase,
    componentid integer,
    invcode character varying(60) COLLATE public.ws_nocase,
    invname character varying(255) COLLATE public.ws_nocase,
    invstd character varying(255) COLLATE public.ws_nocase,
    invaddcode character varying(255) COLLATE public.ws_nocase,
    free1 character varying(20) COLLATE public.ws_nocase,
    free2 character varying(20) COLLATE public.ws_nocase,
    free3 character varying(20) COLLATE public.ws_nocase,
    free4 character varying(20) COLLATE public.ws_nocase,
    free5 character varying(20) COLLATE public.ws_nocase,
    free6 character varying(20) COLLATE public.ws_nocase,
    free7 character varying(20) COLLATE public.ws_nocase,
    free8 character varying(20) COLLATE public.ws_nocase,
    free9 character varying(20) COLLATE public.ws_nocase,
    free10 character varying(20) COLLATE public.ws_nocase,
    invdefine1 character varying(120) COLLATE public.ws_nocase,
    invdefine2 character varying(120) COLLATE public.ws_nocase,
    invdefine3 character varying(120) COLLATE public.ws_nocase,
    invdefine4 character varying(120) COLLATE public.ws_nocase,
    invdefine5 character varying(120) COLLATE public.ws_nocase,
    invdefine6 character varying(120) COLLATE public.ws_nocase,
    invdefine7 character varying(120) COLLATE public.ws_nocase,
    invdefine8 character varying(120) COLLATE public.ws_nocase,
    invdefine9 character varying(120) COLLATE public.ws_nocase,
    invdefine10 character varying(120) COLLATE public.ws_nocase,
    invdefine11 character varying(120) COLLATE public.ws_nocase,
    invdefine12 character varying(120) COLLATE public.ws_nocase,
    invdefine13 numeric(28,6),
    invdefine14 numeric(28,6),
    invdefine15 timestamp(3) without time zone,
    invdefine16 timestamp(3) without time zone,
    iid integer,
    policy character varying(2) COLLATE public.ws_nocase,
    wcid integer,
    wccode character varying(20) COLLATE public.ws_nocase,
    wcname character varying(255) COLLATE public.ws_nocase,
    dept character varying(12) COLLATE public.ws_nocase,
    deptname character varying(255) COLLATE public.ws_nocase,
    unitcode character varying(35) COLLATE public.ws_nocase,
    unitname character varying(60) COLLATE public.ws_nocase,
    fvflag public."bit",
    byproductflag public."bit",
    qty numeric(28,6),
    issqty numeric(28,6),
    bomqty numeric(28,6),
    demdate timestamp(3) without time zone,
    auditdate timestamp(3) without time zone,
    whcode character varying(10) COLLATE public.ws_nocase,
    whname character varying(255) COLLATE public.ws_nocase,
    lotno character varying(60) COLLATE public.ws_nocase,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    wiptype smallint,
    kots bytea,
    parentscrap numeric(28,6),
    compscrap numeric(28,6),
    baseqtyn numeric(28,6),
    baseqtyd numeric(28,6),
    auxunitcode character varying(35) COLLATE public.ws_nocase,
    changerate numeric(28,6),
    auxbaseqtyn numeric(28,6),
    auxqty numeric(28,6),
    replenishqty numeric(28,6),
    define22 character varying(60) COLLATE public.ws_nocase,
    define23 character varying(60) COLLATE public.ws_nocase,
    define24 character varying(60) COLLATE public.ws_nocase,
    define25 character varying(60) COLLATE public.ws_nocase,
    define26 double precision,
    define27 double precision,
    define28 character varying(120) COLLATE public.ws_nocase,
    define29 character varying(120) COLLATE public.ws_nocase,
    define30 character varying(120) COLLATE public.ws_nocase,
    define31 character varying(120) COLLATE public.ws_nocase,
    define32 character varying(120) COLLATE public.ws_nocase,
    define33 character varying(120) COLLATE public.ws_nocase,
    define34 integer,
    define35 integer,
    define36 timestamp(3) without time zone,
    define37 timestamp(3) without time zone,
    cassunit character varying(35) COLLATE public.ws_nocase,
    cinva_unit character varying(60) COLLATE public.ws_nocase,
    iinvexchrate numeric(28,6),
    itnum numeric(28,6),
    igrouptype smallint,
    isnum numeric(28,6),
    iunnum numeric(28,6),
    qty_dwyl1 numeric(28,6),
    qty_dwyl2 numeric(28,6),
    isnqty numeric(28,6),
    isoseq integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    isocode character varying(30) COLLATE public.ws_nocase,
    id integer,
    cstockwhcode character varying(10) COLLATE public.ws_nocase,
    cstockbatch character varying(60) COLLATE public.ws_nocase,
    cstockvmivencode character varying(20) COLLATE public.ws_nocase,
    fstockqty numeric(28,6),
    fstocknum numeric(28,6)
);


--
-- Name: TABLE materialout_subtable; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.materialout_subtable IS 'MaterialOut_SubTable';


--
-- Name: COLUMN materialout_subtable.soseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.soseq IS 'SoSeq';


--
-- Name: COLUMN materialout_subtable.sotype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.sotype IS 'SoType';


--
-- Name: COLUMN materialout_subtable.sodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.sodid IS 'SoDId';


--
-- Name: COLUMN materialout_subtable.socode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.socode IS 'SoCode';


--
-- Name: COLUMN materialout_subtable.allocateid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.allocateid IS 'AllocateId';


--
-- Name: COLUMN materialout_subtable.modid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.modid IS 'MoDId';


--
-- Name: COLUMN materialout_subtable.opseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.opseq IS 'OPSeq';


--
-- Name: COLUMN materialout_subtable.opdecs; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.opdecs IS 'OpDecs';


--
-- Name: COLUMN materialout_subtable.componentid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.componentid IS 'ComponentId';


--
-- Name: COLUMN materialout_subtable.invcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invcode IS 'InvCode';


--
-- Name: COLUMN materialout_subtable.invname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invname IS 'InvName';


--
-- Name: COLUMN materialout_subtable.invstd; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invstd IS 'InvStd';


--
-- Name: COLUMN materialout_subtable.invaddcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invaddcode IS 'InvAddCode';


--
-- Name: COLUMN materialout_subtable.free1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free1 IS 'Free1';


--
-- Name: COLUMN materialout_subtable.free2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free2 IS 'Free2';


--
-- Name: COLUMN materialout_subtable.free3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free3 IS 'Free3';


--
-- Name: COLUMN materialout_subtable.free4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free4 IS 'Free4';


--
-- Name: COLUMN materialout_subtable.free5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free5 IS 'Free5';


--
-- Name: COLUMN materialout_subtable.free6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free6 IS 'Free6';


--
-- Name: COLUMN materialout_subtable.free7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free7 IS 'Free7';


--
-- Name: COLUMN materialout_subtable.free8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free8 IS 'Free8';


--
-- Name: COLUMN materialout_subtable.free9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free9 IS 'Free9';


--
-- Name: COLUMN materialout_subtable.free10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.free10 IS 'Free10';


--
-- Name: COLUMN materialout_subtable.invdefine1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine1 IS 'InvDefine1';


--
-- Name: COLUMN materialout_subtable.invdefine2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine2 IS 'InvDefine2';


--
-- Name: COLUMN materialout_subtable.invdefine3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine3 IS 'InvDefine3';


--
-- Name: COLUMN materialout_subtable.invdefine4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine4 IS 'InvDefine4';


--
-- Name: COLUMN materialout_subtable.invdefine5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine5 IS 'InvDefine5';


--
-- Name: COLUMN materialout_subtable.invdefine6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine6 IS 'InvDefine6';


--
-- Name: COLUMN materialout_subtable.invdefine7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine7 IS 'InvDefine7';


--
-- Name: COLUMN materialout_subtable.invdefine8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine8 IS 'InvDefine8';


--
-- Name: COLUMN materialout_subtable.invdefine9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine9 IS 'InvDefine9';


--
-- Name: COLUMN materialout_subtable.invdefine10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine10 IS 'InvDefine10';


--
-- Name: COLUMN materialout_subtable.invdefine11; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine11 IS 'InvDefine11';


--
-- Name: COLUMN materialout_subtable.invdefine12; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine12 IS 'InvDefine12';


--
-- Name: COLUMN materialout_subtable.invdefine13; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine13 IS 'InvDefine13';


--
-- Name: COLUMN materialout_subtable.invdefine14; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine14 IS 'InvDefine14';


--
-- Name: COLUMN materialout_subtable.invdefine15; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine15 IS 'InvDefine15';


--
-- Name: COLUMN materialout_subtable.invdefine16; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.invdefine16 IS 'InvDefine16';


--
-- Name: COLUMN materialout_subtable.iid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.iid IS 'IID';


--
-- Name: COLUMN materialout_subtable.policy; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.policy IS 'Policy';


--
-- Name: COLUMN materialout_subtable.wcid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.wcid IS 'WcId';


--
-- Name: COLUMN materialout_subtable.wccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.wccode IS 'WcCode';


--
-- Name: COLUMN materialout_subtable.wcname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.wcname IS 'WcName';


--
-- Name: COLUMN materialout_subtable.dept; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.dept IS 'Dept';


--
-- Name: COLUMN materialout_subtable.deptname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.deptname IS 'DeptName';


--
-- Name: COLUMN materialout_subtable.unitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.unitcode IS 'UnitCode';


--
-- Name: COLUMN materialout_subtable.unitname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.unitname IS 'UnitName';


--
-- Name: COLUMN materialout_subtable.fvflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.fvflag IS 'FVFlag';


--
-- Name: COLUMN materialout_subtable.byproductflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.byproductflag IS 'ByproductFlag';


--
-- Name: COLUMN materialout_subtable.qty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.qty IS 'Qty';


--
-- Name: COLUMN materialout_subtable.issqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.issqty IS 'IssQty';


--
-- Name: COLUMN materialout_subtable.bomqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.bomqty IS 'BomQty';


--
-- Name: COLUMN materialout_subtable.demdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.demdate IS 'Demdate';


--
-- Name: COLUMN materialout_subtable.auditdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.auditdate IS 'AuditDate';


--
-- Name: COLUMN materialout_subtable.whcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.whcode IS 'WhCode';


--
-- Name: COLUMN materialout_subtable.whname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.whname IS 'WhName';


--
-- Name: COLUMN materialout_subtable.lotno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.lotno IS 'LotNo';


--
-- Name: COLUMN materialout_subtable.wiptype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.wiptype IS 'WIPType';


--
-- Name: COLUMN materialout_subtable.kots; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.kots IS 'Kots';


--
-- Name: COLUMN materialout_subtable.parentscrap; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.parentscrap IS 'ParentScrap';


--
-- Name: COLUMN materialout_subtable.compscrap; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.compscrap IS 'CompScrap';


--
-- Name: COLUMN materialout_subtable.baseqtyn; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.baseqtyn IS 'BaseQtyN';


--
-- Name: COLUMN materialout_subtable.baseqtyd; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.baseqtyd IS 'BaseQtyD';


--
-- Name: COLUMN materialout_subtable.auxunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.auxunitcode IS 'AuxUnitCode';


--
-- Name: COLUMN materialout_subtable.changerate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.changerate IS 'ChangeRate';


--
-- Name: COLUMN materialout_subtable.auxbaseqtyn; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.auxbaseqtyn IS 'AuxBaseQtyN';


--
-- Name: COLUMN materialout_subtable.auxqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.auxqty IS 'AuxQty';


--
-- Name: COLUMN materialout_subtable.replenishqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.replenishqty IS 'ReplenishQty';


--
-- Name: COLUMN materialout_subtable.define22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define22 IS 'Define22';


--
-- Name: COLUMN materialout_subtable.define23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define23 IS 'Define23';


--
-- Name: COLUMN materialout_subtable.define24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define24 IS 'Define24';


--
-- Name: COLUMN materialout_subtable.define25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define25 IS 'Define25';


--
-- Name: COLUMN materialout_subtable.define26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define26 IS 'Define26';


--
-- Name: COLUMN materialout_subtable.define27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define27 IS 'Define27';


--
-- Name: COLUMN materialout_subtable.define28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define28 IS 'Define28';


--
-- Name: COLUMN materialout_subtable.define29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define29 IS 'Define29';


--
-- Name: COLUMN materialout_subtable.define30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define30 IS 'Define30';


--
-- Name: COLUMN materialout_subtable.define31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define31 IS 'Define31';


--
-- Name: COLUMN materialout_subtable.define32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define32 IS 'Define32';


--
-- Name: COLUMN materialout_subtable.define33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define33 IS 'Define33';


--
-- Name: COLUMN materialout_subtable.define34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define34 IS 'Define34';


--
-- Name: COLUMN materialout_subtable.define35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define35 IS 'Define35';


--
-- Name: COLUMN materialout_subtable.define36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define36 IS 'Define36';


--
-- Name: COLUMN materialout_subtable.define37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialout_subtable.define37 IS 'Define37';


--
-- Name: materialout_subtable_stock; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.materialout_subtable_stock (
    userid character varying(50) NOT NULL COLLATE public.ws_nocase,
    id integer NOT NULL,
    qty_cksl numeric(28,6) DEFAULT 0,
    qty_ckjs numeric(28,6) DEFAULT 0,
    qty_sub numeric(28,6) DEFAULT 0,
    js_sub numeric(28,6) DEFAULT 0,
    allocateid integer,
    momaterialsid integer,
    modid integer,
    modetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    cinvcode character varying(60) COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    isendqty numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    iinvexchrate numeric(28,6),
    igrouptype smallint,
    drequireddate timestamp(3) without time zone,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    isocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer
);


--
-- Name: TABLE materialout_subtable_stock; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.materialout_subtable_stock IS 'MaterialOut_SubTable_Stock';


--
-- Name: materialout_subtable_ww; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.materialout_subtable_ww (
    userid character varying(50) NOT NULL COLLATE public.ws_nocase,
    qty_xy numeric(28,6),
    qty_xyjs numeric(28,6),
    qty_cksl numeric(28,6),
    qty_ckjs numeric(28,6),
    qty_sub numeric(28,6),
    js_sub numeric(28,6),
    isoseq integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    isocode character varying(30) COLLATE public.ws_nocase,
    qty_dwyl1 numeric(28,6),
    qty_dwyl2 numeric(28,6),
    momaterialsid integer,
    moid integer,
    modetailsid integer,
    cinvcode character varying(60) COLLATE public.ws_nocase,
    cinvname character varying(255) COLLATE public.ws_nocase,
    cinvstd character varying(255) COLLATE public.ws_nocase,
    cinvaddcode character varying(255) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    drequireddate timestamp(3) without time zone,
    fbasenumn numeric(28,6),
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    ccomunitcode character varying(35) COLLATE public.ws_nocase,
    cunitid character varying(35) COLLATE public.ws_nocase,
    cinvm_unit character varying(60) COLLATE public.ws_nocase,
    igrouptype smallint,
    cgroupcode character varying(35) COLLATE public.ws_nocase,
    cinva_unit character varying(60) COLLATE public.ws_nocase,
    iinvexchrate numeric(28,6),
    iinvauthid integer,
    cinvdefine1 character varying(120) COLLATE public.ws_nocase,
    cinvdefine2 character varying(120) COLLATE public.ws_nocase,
    cinvdefine3 character varying(120) COLLATE public.ws_nocase,
    cinvdefine4 character varying(120) COLLATE public.ws_nocase,
    cinvdefine5 character varying(120) COLLATE public.ws_nocase,
    cinvdefine6 character varying(120) COLLATE public.ws_nocase,
    cinvdefine7 character varying(120) COLLATE public.ws_nocase,
    cinvdefine8 character varying(120) COLLATE public.ws_nocase,
    cinvdefine9 character varying(120) COLLATE public.ws_nocase,
    cinvdefine10 character varying(120) COLLATE public.ws_nocase,
    cinvdefine11 character varying(120) COLLATE public.ws_nocase,
    cinvdefine12 character varying(120) COLLATE public.ws_nocase,
    cinvdefine13 numeric(28,6),
    cinvdefine14 numeric(28,6),
    cinvdefine15 timestamp(3) without time zone,
    cinvdefine16 timestamp(3) without time zone,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone,
    cbatch character varying(60) COLLATE public.ws_nocase,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cwhname character varying(255) COLLATE public.ws_nocase,
    isendqty numeric(28,6),
    iunitquantity numeric(28,6),
    inum numeric(28,6),
    iunitnum numeric(28,6),
    isendnum numeric(28,6),
    fbaseqtyn numeric(28,6),
    fbaseqtyd numeric(28,6),
    fcompscrp numeric(28,6),
    bfvqty public."bit",
    iwiptype smallint,
    opcomponentid integer,
    subflag smallint,
    icomplementqty numeric(28,6),
    icomplementnum numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    itnum numeric(28,6),
    isnum numeric(28,6),
    iunnum numeric(28,6),
    ccheckatp character varying(10) COLLATE public.ws_nocase,
    iatpqty numeric(28,6),
    id integer,
    cstockwhcode character varying(10) COLLATE public.ws_nocase,
    cstockbatch character varying(60) COLLATE public.ws_nocase,
    cstockvmivencode character varying(20) COLLATE public.ws_nocase,
    fstockqty numeric(28,6),
    fstocknum numeric(28,6),
    cmemo character varying(255) COLLATE public.ws_nocase
);


--
-- Name: TABLE materialout_subtable_ww; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.materialout_subtable_ww IS 'MaterialOut_SubTable_WW';


--
-- Name: materialrecordoutlist; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.materialrecordoutlist (
    autoid integer NOT NULL,
    userid character varying(50) NOT NULL COLLATE public.ws_nocase,
    selcol character varying(2) COLLATE public.ws_nocase,
    editprop character varying(2) COLLATE public.ws_nocase,
    cinvcode character varying(60) COLLATE public.ws_nocase,
    cinvname character varying(255) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    invname character varying(255) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    cinva_unit character varying(60) COLLATE public.ws_nocase,
    iinvexchrate numeric(28,6),
    iquantity numeric(28,6),
    inum numeric(28,6),
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cwhname character varying(255) COLLATE public.ws_nocase,
    cwhcode1 character varying(10) COLLATE public.ws_nocase,
    cwhname1 character varying(255) COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    cdepname character varying(255) COLLATE public.ws_nocase,
    crdcode character varying(5) COLLATE public.ws_nocase,
    crdname character varying(255) COLLATE public.ws_nocase,
    crdcode1 character varying(5) COLLATE public.ws_nocase,
    crdname1 character varying(255) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    cwhpersonname character varying(255) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvenname character varying(255) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    cvenabbname character varying(60) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    dmadedate timestamp(3) without time zone,
    dvdate timestamp(3) without time zone,
    imassdate integer,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    cvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    isocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    allocateid integer,
    iomodid integer
);


--
-- Name: TABLE materialrecordoutlist; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.materialrecordoutlist IS 'MaterialRecordOutList';


--
-- Name: COLUMN materialrecordoutlist.cvenabbname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.materialrecordoutlist.cvenabbname IS 'cVenAbbName';


--
-- Name: materialrecordoutlist_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.materialrecordoutlist ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.materialrecordoutlist_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: mom_moallocate; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.mom_moallocate (
    allocateid integer NOT NULL,
    modid integer NOT NULL,
    sortseq integer,
    opseq integer,
    opdesc character varying(255) COLLATE public.ws_nocase,
    wcid integer,
    componentid integer,
    invcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    free1 character varying(20) COLLATE public.ws_nocase,
    free2 character varying(20) COLLATE public.ws_nocase,
    free3 character varying(20) COLLATE public.ws_nocase,
    free4 character varying(20) COLLATE public.ws_nocase,
    free5 character varying(20) COLLATE public.ws_nocase,
    free6 character varying(20) COLLATE public.ws_nocase,
    free7 character varying(20) COLLATE public.ws_nocase,
    free8 character varying(20) COLLATE public.ws_nocase,
    free9 character varying(20) COLLATE public.ws_nocase,
    free10 character varying(20) COLLATE public.ws_nocase,
    wiptype smallint,
    whcode character varying(10) COLLATE public.ws_nocase,
    lotno character varying(60) COLLATE public.ws_nocase,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    deptcode character varying(12) COLLATE public.ws_nocase,
    parentscrap numeric(28,6) DEFAULT 0,
    compscrap numeric(28,6) DEFAULT 0,
    baseqtyn numeric(28,6) DEFAULT 1,
    baseqtyd numeric(28,6) DEFAULT 1,
    fvflag public."bit" DEFAULT 1,
    byproductflag public."bit" DEFAULT 0,
    procostflag public."bit" DEFAULT 1,
    qty numeric(28,6) DEFAULT 0 NOT NULL,
    issqty numeric(28,6) DEFAULT 0,
    replenishqty numeric(28,6) DEFAULT 0,
    transqty numeric(28,6) DEFAULT 0,
    auxunitcode character varying(35) COLLATE public.ws_nocase,
    changerate numeric(28,6),
    auxbaseqtyn numeric(28,6),
    auxqty numeric(28,6),
    demdate timestamp(3) without time zone,
    sotype smallint DEFAULT 0,
    sodid character varying(40) COLLATE public.ws_nocase,
    socode character varying(30) COLLATE public.ws_nocase,
    soseq integer,
    qmflag public."bit" DEFAULT 0,
    define22 character varying(60) COLLATE public.ws_nocase,
    define23 character varying(60) COLLATE public.ws_nocase,
    define24 character varying(60) COLLATE public.ws_nocase,
    define25 character varying(60) COLLATE public.ws_nocase,
    define26 double precision,
    define27 double precision,
    define28 character varying(120) COLLATE public.ws_nocase,
    define29 character varying(120) COLLATE public.ws_nocase,
    define30 character varying(120) COLLATE public.ws_nocase,
    define31 character varying(120) COLLATE public.ws_nocase,
    define32 character varying(120) COLLATE public.ws_nocase,
    define33 character varying(120) COLLATE public.ws_nocase,
    define34 integer,
    define35 integer,
    define36 timestamp(3) without time zone,
    define37 timestamp(3) without time zone,
    kots public.rowversion
);


--
-- Name: COLUMN mom_moallocate.allocateid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.allocateid IS 'AllocateId';


--
-- Name: COLUMN mom_moallocate.modid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.modid IS 'MoDId';


--
-- Name: COLUMN mom_moallocate.sortseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.sortseq IS 'SortSeq';


--
-- Name: COLUMN mom_moallocate.opseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.opseq IS 'OpSeq';


--
-- Name: COLUMN mom_moallocate.opdesc; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.opdesc IS 'OpDesc';


--
-- Name: COLUMN mom_moallocate.wcid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.wcid IS 'WcId';


--
-- Name: COLUMN mom_moallocate.componentid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.componentid IS 'ComponentId';


--
-- Name: COLUMN mom_moallocate.invcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.invcode IS 'InvCode';


--
-- Name: COLUMN mom_moallocate.free1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free1 IS 'Free1';


--
-- Name: COLUMN mom_moallocate.free2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free2 IS 'Free2';


--
-- Name: COLUMN mom_moallocate.free3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free3 IS 'Free3';


--
-- Name: COLUMN mom_moallocate.free4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free4 IS 'Free4';


--
-- Name: COLUMN mom_moallocate.free5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free5 IS 'Free5';


--
-- Name: COLUMN mom_moallocate.free6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free6 IS 'Free6';


--
-- Name: COLUMN mom_moallocate.free7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free7 IS 'Free7';


--
-- Name: COLUMN mom_moallocate.free8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free8 IS 'Free8';


--
-- Name: COLUMN mom_moallocate.free9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free9 IS 'Free9';


--
-- Name: COLUMN mom_moallocate.free10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.free10 IS 'Free10';


--
-- Name: COLUMN mom_moallocate.wiptype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.wiptype IS 'WIPType';


--
-- Name: COLUMN mom_moallocate.whcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.whcode IS 'WhCode';


--
-- Name: COLUMN mom_moallocate.lotno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.lotno IS 'LotNo';


--
-- Name: COLUMN mom_moallocate.deptcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.deptcode IS 'DeptCode';


--
-- Name: COLUMN mom_moallocate.parentscrap; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.parentscrap IS 'ParentScrap';


--
-- Name: COLUMN mom_moallocate.compscrap; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.compscrap IS 'CompScrap';


--
-- Name: COLUMN mom_moallocate.baseqtyn; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.baseqtyn IS 'BaseQtyN';


--
-- Name: COLUMN mom_moallocate.baseqtyd; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.baseqtyd IS 'BaseQtyD';


--
-- Name: COLUMN mom_moallocate.fvflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.fvflag IS 'FVFlag';


--
-- Name: COLUMN mom_moallocate.byproductflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.byproductflag IS 'ByproductFlag';


--
-- Name: COLUMN mom_moallocate.procostflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.procostflag IS 'ProCostFlag';


--
-- Name: COLUMN mom_moallocate.qty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.qty IS 'Qty';


--
-- Name: COLUMN mom_moallocate.issqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.issqty IS 'IssQty';


--
-- Name: COLUMN mom_moallocate.replenishqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.replenishqty IS 'ReplenishQty';


--
-- Name: COLUMN mom_moallocate.transqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.transqty IS 'TransQty';


--
-- Name: COLUMN mom_moallocate.auxunitcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.auxunitcode IS 'AuxUnitCode';


--
-- Name: COLUMN mom_moallocate.changerate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.changerate IS 'ChangeRate';


--
-- Name: COLUMN mom_moallocate.auxbaseqtyn; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.auxbaseqtyn IS 'AuxBaseQtyN';


--
-- Name: COLUMN mom_moallocate.auxqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.auxqty IS 'AuxQty';


--
-- Name: COLUMN mom_moallocate.demdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.demdate IS 'DemDate';


--
-- Name: COLUMN mom_moallocate.sotype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.sotype IS 'SoType';


--
-- Name: COLUMN mom_moallocate.sodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.sodid IS 'SoDId';


--
-- Name: COLUMN mom_moallocate.socode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.socode IS 'SoCode';


--
-- Name: COLUMN mom_moallocate.soseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.soseq IS 'SoSeq';


--
-- Name: COLUMN mom_moallocate.define22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define22 IS 'Define22';


--
-- Name: COLUMN mom_moallocate.define23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define23 IS 'Define23';


--
-- Name: COLUMN mom_moallocate.define24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define24 IS 'Define24';


--
-- Name: COLUMN mom_moallocate.define25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define25 IS 'Define25';


--
-- Name: COLUMN mom_moallocate.define26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define26 IS 'Define26';


--
-- Name: COLUMN mom_moallocate.define27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define27 IS 'Define27';


--
-- Name: COLUMN mom_moallocate.define28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define28 IS 'Define28';


--
-- Name: COLUMN mom_moallocate.define29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define29 IS 'Define29';


--
-- Name: COLUMN mom_moallocate.define30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define30 IS 'Define30';


--
-- Name: COLUMN mom_moallocate.define31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define31 IS 'Define31';


--
-- Name: COLUMN mom_moallocate.define32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define32 IS 'Define32';


--
-- Name: COLUMN mom_moallocate.define33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define33 IS 'Define33';


--
-- Name: COLUMN mom_moallocate.define34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define34 IS 'Define34';


--
-- Name: COLUMN mom_moallocate.define35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define35 IS 'Define35';


--
-- Name: COLUMN mom_moallocate.define36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define36 IS 'Define36';


--
-- Name: COLUMN mom_moallocate.define37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.define37 IS 'Define37';


--
-- Name: COLUMN mom_moallocate.kots; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_moallocate.kots IS 'Kots';


--
-- Name: mom_moallocate_allocateid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.mom_moallocate ALTER COLUMN allocateid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.mom_moallocate_allocateid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: mom_morder; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.mom_morder (
    modid integer NOT NULL,
    startdate timestamp(3) without time zone,
    duedate timestamp(3) without time zone
);


--
-- Name: COLUMN mom_morder.modid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_morder.modid IS 'MoDId';


--
-- Name: COLUMN mom_morder.startdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_morder.startdate IS 'StartDate';


--
-- Name: COLUMN mom_morder.duedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_morder.duedate IS 'DueDate';


--
-- Name: mom_order; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.mom_order (
    moid integer NOT NULL,
    mocode character varying(30) NOT NULL COLLATE public.ws_nocase,
    createdate timestamp(3) without time zone,
    createuser character varying(20) COLLATE public.ws_nocase,
    define1 character varying(20) COLLATE public.ws_nocase,
    define2 character varying(20) COLLATE public.ws_nocase,
    define3 character varying(20) COLLATE public.ws_nocase,
    define4 timestamp(3) without time zone,
    define5 integer,
    define6 timestamp(3) without time zone,
    define7 double precision,
    define8 character varying(20) COLLATE public.ws_nocase,
    define9 character varying(20) COLLATE public.ws_nocase,
    define10 character varying(60) COLLATE public.ws_nocase,
    define11 character varying(120) COLLATE public.ws_nocase,
    define12 character varying(120) COLLATE public.ws_nocase,
    define13 character varying(120) COLLATE public.ws_nocase,
    define14 character varying(120) COLLATE public.ws_nocase,
    define15 integer,
    define16 double precision
);


--
-- Name: COLUMN mom_order.moid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.moid IS 'MoId';


--
-- Name: COLUMN mom_order.mocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.mocode IS 'MoCode';


--
-- Name: COLUMN mom_order.createdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.createdate IS 'CreateDate';


--
-- Name: COLUMN mom_order.createuser; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.createuser IS 'CreateUser';


--
-- Name: COLUMN mom_order.define1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define1 IS 'Define1';


--
-- Name: COLUMN mom_order.define2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define2 IS 'Define2';


--
-- Name: COLUMN mom_order.define3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define3 IS 'Define3';


--
-- Name: COLUMN mom_order.define4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define4 IS 'Define4';


--
-- Name: COLUMN mom_order.define5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define5 IS 'Define5';


--
-- Name: COLUMN mom_order.define6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define6 IS 'Define6';


--
-- Name: COLUMN mom_order.define7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define7 IS 'Define7';


--
-- Name: COLUMN mom_order.define8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define8 IS 'Define8';


--
-- Name: COLUMN mom_order.define9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define9 IS 'Define9';


--
-- Name: COLUMN mom_order.define10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define10 IS 'Define10';


--
-- Name: COLUMN mom_order.define11; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define11 IS 'Define11';


--
-- Name: COLUMN mom_order.define12; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define12 IS 'Define12';


--
-- Name: COLUMN mom_order.define13; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define13 IS 'Define13';


--
-- Name: COLUMN mom_order.define14; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define14 IS 'Define14';


--
-- Name: COLUMN mom_order.define15; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define15 IS 'Define15';


--
-- Name: COLUMN mom_order.define16; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_order.define16 IS 'Define16';


--
-- Name: mom_order_moid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.mom_order ALTER COLUMN moid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.mom_order_moid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: mom_orderdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.mom_orderdetail (
    modid integer NOT NULL,
    moid integer NOT NULL,
    sortseq integer,
    invcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    free1 character varying(20) COLLATE public.ws_nocase,
    free2 character varying(20) COLLATE public.ws_nocase,
    free3 character varying(20) COLLATE public.ws_nocase,
    free4 character varying(20) COLLATE public.ws_nocase,
    free5 character varying(20) COLLATE public.ws_nocase,
    free6 character varying(20) COLLATE public.ws_nocase,
    free7 character varying(20) COLLATE public.ws_nocase,
    free8 character varying(20) COLLATE public.ws_nocase,
    free9 character varying(20) COLLATE public.ws_nocase,
    free10 character varying(20) COLLATE public.ws_nocase,
    qty numeric(28,6) DEFAULT 0 NOT NULL,
    mrpqty numeric(28,6),
    qualifiedinqty numeric(28,6) DEFAULT 0,
    declaredqty numeric(28,6) DEFAULT 0,
    status smallint DEFAULT 1,
    mdeptcode character varying(12) COLLATE public.ws_nocase,
    whcode character varying(10) COLLATE public.ws_nocase,
    molotcode character varying(60) COLLATE public.ws_nocase,
    lplancode character varying(60) COLLATE public.ws_nocase,
    auditdate timestamp(3) without time zone,
    closedate timestamp(3) without time zone,
    closeuser character varying(20) COLLATE public.ws_nocase,
    qcflag public."bit" DEFAULT 0,
    byproductflag public."bit" DEFAULT 0,
    sotype smallint DEFAULT 0,
    sodid character varying(40) COLLATE public.ws_nocase,
    socode character varying(30) COLLATE public.ws_nocase,
    soseq integer,
    demandcode character varying(40) COLLATE public.ws_nocase,
    bomid integer,
    sourceqcvouchtype smallint,
    sourceqccode character varying(30) COLLATE public.ws_nocase,
    factorycode character varying(20) COLLATE public.ws_nocase
);


--
-- Name: COLUMN mom_orderdetail.modid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.modid IS 'MoDId';


--
-- Name: COLUMN mom_orderdetail.moid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.moid IS 'MoId';


--
-- Name: COLUMN mom_orderdetail.sortseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.sortseq IS 'SortSeq';


--
-- Name: COLUMN mom_orderdetail.invcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.invcode IS 'InvCode';


--
-- Name: COLUMN mom_orderdetail.free1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free1 IS 'Free1';


--
-- Name: COLUMN mom_orderdetail.free2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free2 IS 'Free2';


--
-- Name: COLUMN mom_orderdetail.free3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free3 IS 'Free3';


--
-- Name: COLUMN mom_orderdetail.free4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free4 IS 'Free4';


--
-- Name: COLUMN mom_orderdetail.free5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free5 IS 'Free5';


--
-- Name: COLUMN mom_orderdetail.free6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free6 IS 'Free6';


--
-- Name: COLUMN mom_orderdetail.free7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free7 IS 'Free7';


--
-- Name: COLUMN mom_orderdetail.free8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free8 IS 'Free8';


--
-- Name: COLUMN mom_orderdetail.free9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free9 IS 'Free9';


--
-- Name: COLUMN mom_orderdetail.free10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.free10 IS 'Free10';


--
-- Name: COLUMN mom_orderdetail.qty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.qty IS 'Qty';


--
-- Name: COLUMN mom_orderdetail.mrpqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.mrpqty IS 'MrpQty';


--
-- Name: COLUMN mom_orderdetail.qualifiedinqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.qualifiedinqty IS 'QualifiedInQty';


--
-- Name: COLUMN mom_orderdetail.declaredqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.declaredqty IS 'DeclaredQty';


--
-- Name: COLUMN mom_orderdetail.status; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.status IS 'Status';


--
-- Name: COLUMN mom_orderdetail.mdeptcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.mdeptcode IS 'MDeptCode';


--
-- Name: COLUMN mom_orderdetail.whcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.whcode IS 'WhCode';


--
-- Name: COLUMN mom_orderdetail.molotcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.molotcode IS 'MoLotCode';


--
-- Name: COLUMN mom_orderdetail.lplancode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.lplancode IS 'LPlanCode';


--
-- Name: COLUMN mom_orderdetail.auditdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.auditdate IS 'AuditDate';


--
-- Name: COLUMN mom_orderdetail.closedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.closedate IS 'CloseDate';


--
-- Name: COLUMN mom_orderdetail.closeuser; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.closeuser IS 'CloseUser';


--
-- Name: COLUMN mom_orderdetail.qcflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.qcflag IS 'QcFlag';


--
-- Name: COLUMN mom_orderdetail.byproductflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.byproductflag IS 'ByproductFlag';


--
-- Name: COLUMN mom_orderdetail.sotype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.sotype IS 'SoType';


--
-- Name: COLUMN mom_orderdetail.sodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.sodid IS 'SoDId';


--
-- Name: COLUMN mom_orderdetail.socode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.socode IS 'SoCode';


--
-- Name: COLUMN mom_orderdetail.soseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.soseq IS 'SoSeq';


--
-- Name: COLUMN mom_orderdetail.demandcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.demandcode IS 'DemandCode';


--
-- Name: COLUMN mom_orderdetail.bomid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.bomid IS 'BomId';


--
-- Name: COLUMN mom_orderdetail.sourceqcvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.sourceqcvouchtype IS 'SourceQCVouchType';


--
-- Name: COLUMN mom_orderdetail.sourceqccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.mom_orderdetail.sourceqccode IS 'SourceQCCode';


--
-- Name: mom_orderdetail_modid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.mom_orderdetail ALTER COLUMN modid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.mom_orderdetail_modid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: om_modetails; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.om_modetails (
    modetailsid integer NOT NULL,
    moid integer NOT NULL,
    ivouchrowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    iquantity numeric(28,6) DEFAULT 0 NOT NULL,
    inum numeric(28,6),
    ireceivedqty numeric(28,6) DEFAULT 0,
    iarrqty numeric(28,6) DEFAULT 0,
    dstartdate timestamp(3) without time zone,
    darrivedate timestamp(3) without time zone,
    cbcloser character varying(20) COLLATE public.ws_nocase,
    iproducttype smallint DEFAULT 0,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    sotype smallint DEFAULT 0,
    sodid character varying(40) COLLATE public.ws_nocase,
    socode character varying(30) COLLATE public.ws_nocase,
    soseq integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cplanlotnumber character varying(60) COLLATE public.ws_nocase,
    cfactorycode character varying(20) COLLATE public.ws_nocase
);


--
-- Name: TABLE om_modetails; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.om_modetails IS 'OM_MODetails';


--
-- Name: COLUMN om_modetails.modetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.modetailsid IS 'MODetailsID';


--
-- Name: COLUMN om_modetails.moid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.moid IS 'MOID';


--
-- Name: COLUMN om_modetails.ivouchrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.ivouchrowno IS 'iVouchRowNo';


--
-- Name: COLUMN om_modetails.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cinvcode IS 'cInvCode';


--
-- Name: COLUMN om_modetails.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree1 IS 'cFree1';


--
-- Name: COLUMN om_modetails.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree2 IS 'cFree2';


--
-- Name: COLUMN om_modetails.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree3 IS 'cFree3';


--
-- Name: COLUMN om_modetails.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree4 IS 'cFree4';


--
-- Name: COLUMN om_modetails.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree5 IS 'cFree5';


--
-- Name: COLUMN om_modetails.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree6 IS 'cFree6';


--
-- Name: COLUMN om_modetails.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree7 IS 'cFree7';


--
-- Name: COLUMN om_modetails.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree8 IS 'cFree8';


--
-- Name: COLUMN om_modetails.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree9 IS 'cFree9';


--
-- Name: COLUMN om_modetails.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cfree10 IS 'cFree10';


--
-- Name: COLUMN om_modetails.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.iquantity IS 'iQuantity';


--
-- Name: COLUMN om_modetails.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.inum IS 'iNum';


--
-- Name: COLUMN om_modetails.ireceivedqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.ireceivedqty IS 'iReceivedQty';


--
-- Name: COLUMN om_modetails.iarrqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.iarrqty IS 'iArrQty';


--
-- Name: COLUMN om_modetails.dstartdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.dstartdate IS 'dStartDate';


--
-- Name: COLUMN om_modetails.darrivedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.darrivedate IS 'dArriveDate';


--
-- Name: COLUMN om_modetails.cbcloser; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cbcloser IS 'cbCloser';


--
-- Name: COLUMN om_modetails.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cwhcode IS 'cWhCode';


--
-- Name: COLUMN om_modetails.sotype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.sotype IS 'SoType';


--
-- Name: COLUMN om_modetails.sodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.sodid IS 'SoDId';


--
-- Name: COLUMN om_modetails.socode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.socode IS 'SoCode';


--
-- Name: COLUMN om_modetails.soseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.soseq IS 'SoSeq';


--
-- Name: COLUMN om_modetails.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN om_modetails.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN om_modetails.cplanlotnumber; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_modetails.cplanlotnumber IS 'cPlanLotNumber';


--
-- Name: om_mobody; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.om_mobody AS
 SELECT d.modetailsid,
    d.moid,
    d.ivouchrowno,
    d.iproducttype,
    d.cinvcode,
    i.cinvname,
    i.cinvstd,
    i.cinvaddcode,
    d.cfree1,
    d.cfree2,
    d.cfree3,
    d.cfree4,
    d.cfree5,
    d.cfree6,
    d.cfree7,
    d.cfree8,
    d.cfree9,
    d.cfree10,
    d.iquantity,
    d.inum,
    d.ireceivedqty,
    d.iarrqty,
    d.cbcloser,
    d.cwhcode,
    d.sotype,
    d.sodid,
    d.socode AS csocode,
    d.soseq AS isoseq,
    d.csourcemocode,
    d.isourcemodetailsid,
    d.cplanlotnumber,
    d.cfactorycode
   FROM (public.om_modetails d
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (d.cinvcode)::text)));


--
-- Name: om_modetails_modetailsid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.om_modetails ALTER COLUMN modetailsid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.om_modetails_modetailsid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: om_momain; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.om_momain (
    moid integer NOT NULL,
    ccode character varying(30) NOT NULL COLLATE public.ws_nocase,
    ddate timestamp(3) without time zone,
    cbustype character varying(20) COLLATE public.ws_nocase,
    cvencode character varying(20) COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    cpersoncode character varying(20) COLLATE public.ws_nocase,
    cmaker character varying(20) COLLATE public.ws_nocase,
    cverifier character varying(20) COLLATE public.ws_nocase,
    dverifydate timestamp(3) without time zone,
    ccloser character varying(20) COLLATE public.ws_nocase,
    cmemo character varying(255) COLLATE public.ws_nocase,
    cdefine1 character varying(20) COLLATE public.ws_nocase,
    cdefine2 character varying(20) COLLATE public.ws_nocase,
    cdefine3 character varying(20) COLLATE public.ws_nocase,
    cdefine4 timestamp(3) without time zone,
    cdefine5 integer,
    cdefine6 timestamp(3) without time zone,
    cdefine7 double precision,
    cdefine8 character varying(20) COLLATE public.ws_nocase,
    cdefine9 character varying(20) COLLATE public.ws_nocase,
    cdefine10 character varying(60) COLLATE public.ws_nocase,
    cdefine11 character varying(120) COLLATE public.ws_nocase,
    cdefine12 character varying(120) COLLATE public.ws_nocase,
    cdefine13 character varying(120) COLLATE public.ws_nocase,
    cdefine14 character varying(120) COLLATE public.ws_nocase,
    cdefine15 integer,
    cdefine16 double precision
);


--
-- Name: TABLE om_momain; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.om_momain IS 'OM_MOMain';


--
-- Name: COLUMN om_momain.moid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.moid IS 'MOID';


--
-- Name: COLUMN om_momain.ccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.ccode IS 'cCode';


--
-- Name: COLUMN om_momain.ddate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.ddate IS 'dDate';


--
-- Name: COLUMN om_momain.cbustype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cbustype IS 'cBusType';


--
-- Name: COLUMN om_momain.cvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cvencode IS 'cVenCode';


--
-- Name: COLUMN om_momain.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdepcode IS 'cDepCode';


--
-- Name: COLUMN om_momain.cpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cpersoncode IS 'cPersonCode';


--
-- Name: COLUMN om_momain.cmaker; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cmaker IS 'cMaker';


--
-- Name: COLUMN om_momain.cverifier; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cverifier IS 'cVerifier';


--
-- Name: COLUMN om_momain.dverifydate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.dverifydate IS 'dVerifyDate';


--
-- Name: COLUMN om_momain.ccloser; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.ccloser IS 'cCloser';


--
-- Name: COLUMN om_momain.cmemo; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cmemo IS 'cMemo';


--
-- Name: COLUMN om_momain.cdefine1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine1 IS 'cDefine1';


--
-- Name: COLUMN om_momain.cdefine2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine2 IS 'cDefine2';


--
-- Name: COLUMN om_momain.cdefine3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine3 IS 'cDefine3';


--
-- Name: COLUMN om_momain.cdefine4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine4 IS 'cDefine4';


--
-- Name: COLUMN om_momain.cdefine5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine5 IS 'cDefine5';


--
-- Name: COLUMN om_momain.cdefine6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine6 IS 'cDefine6';


--
-- Name: COLUMN om_momain.cdefine7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine7 IS 'cDefine7';


--
-- Name: COLUMN om_momain.cdefine8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine8 IS 'cDefine8';


--
-- Name: COLUMN om_momain.cdefine9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine9 IS 'cDefine9';


--
-- Name: COLUMN om_momain.cdefine10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine10 IS 'cDefine10';


--
-- Name: COLUMN om_momain.cdefine11; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine11 IS 'cDefine11';


--
-- Name: COLUMN om_momain.cdefine12; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine12 IS 'cDefine12';


--
-- Name: COLUMN om_momain.cdefine13; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine13 IS 'cDefine13';


--
-- Name: COLUMN om_momain.cdefine14; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine14 IS 'cDefine14';


--
-- Name: COLUMN om_momain.cdefine15; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine15 IS 'cDefine15';


--
-- Name: COLUMN om_momain.cdefine16; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momain.cdefine16 IS 'cDefine16';


--
-- Name: vendor; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendor (
    cvencode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cvenname character varying(255) NOT NULL COLLATE public.ws_nocase,
    cvenabbname character varying(60) COLLATE public.ws_nocase,
    cvccode character varying(20) COLLATE public.ws_nocase,
    iid integer
);


--
-- Name: TABLE vendor; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.vendor IS 'Vendor';


--
-- Name: COLUMN vendor.cvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vendor.cvencode IS 'cVenCode';


--
-- Name: COLUMN vendor.cvenname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vendor.cvenname IS 'cVenName';


--
-- Name: COLUMN vendor.cvenabbname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vendor.cvenabbname IS 'cVenAbbName';


--
-- Name: COLUMN vendor.cvccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vendor.cvccode IS 'cVCCode';


--
-- Name: COLUMN vendor.iid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vendor.iid IS 'iId';


--
-- Name: om_mohead_fl; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.om_mohead_fl AS
 SELECT h.moid,
    d.modetailsid,
    h.ccode,
    h.ddate,
    d.dstartdate,
    d.darrivedate,
    h.cbustype,
    h.cvencode,
    v.cvenabbname,
    v.cvenname,
    h.cdepcode,
    dep.cdepname,
    h.cpersoncode,
    h.cmaker,
    h.cverifier,
    h.ccloser,
    h.cmemo,
    d.ivouchrowno,
    d.cinvcode,
    i.cinvname,
    i.cinvstd,
    i.cinvaddcode,
    i.ccomunitcode,
    mu.ccomunitname AS cinvm_unit,
    d.cfree1,
    d.cfree2,
    d.cfree3,
    d.cfree4,
    d.cfree5,
    d.cfree6,
    d.cfree7,
    d.cfree8,
    d.cfree9,
    d.cfree10,
    i.cinvdefine1,
    i.cinvdefine2,
    i.cinvdefine3,
    i.cinvdefine4,
    i.cinvdefine5,
    i.cinvdefine6,
    i.cinvdefine7,
    i.cinvdefine8,
    i.cinvdefine9,
    i.cinvdefine10,
    i.cinvdefine11,
    i.cinvdefine12,
    i.cinvdefine13,
    i.cinvdefine14,
    i.cinvdefine15,
    i.cinvdefine16,
    d.iquantity,
    d.ireceivedqty,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(d.iquantity, (0)::numeric) - COALESCE(d.ireceivedqty, (0)::numeric)), 6), 28, 6) AS iqty,
    d.csourcemocode AS isourcemocode,
    d.isourcemodetailsid,
    d.cplanlotnumber,
    d.cbcloser,
    d.sotype,
    d.sodid,
    d.socode AS csocode,
    d.cfactorycode,
    h.cdefine1,
    h.cdefine2,
    h.cdefine3,
    h.cdefine4,
    h.cdefine5,
    h.cdefine6,
    h.cdefine7,
    h.cdefine8,
    h.cdefine9,
    h.cdefine10,
    h.cdefine11,
    h.cdefine12,
    h.cdefine13,
    h.cdefine14,
    h.cdefine15,
    h.cdefine16,
    ''::text AS selcol
   FROM (((((public.om_momain h
     JOIN public.om_modetails d ON ((d.moid = h.moid)))
     LEFT JOIN public.vendor v ON (((v.cvencode)::text = (h.cvencode)::text)))
     LEFT JOIN public.department dep ON (((dep.cdepcode)::text = (h.cdepcode)::text)))
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (d.cinvcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)));


--
-- Name: om_momain_moid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.om_momain ALTER COLUMN moid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.om_momain_moid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: om_momaterials; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.om_momaterials (
    momaterialsid integer NOT NULL,
    modetailsid integer NOT NULL,
    moid integer NOT NULL,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    sotype smallint DEFAULT 0,
    sodid character varying(40) COLLATE public.ws_nocase,
    socode character varying(30) COLLATE public.ws_nocase,
    soseq integer,
    iquantity numeric(28,6) DEFAULT 0 NOT NULL,
    inum numeric(28,6),
    iunitquantity numeric(28,6),
    fbaseqtyn numeric(28,6) DEFAULT 1,
    fbaseqtyd numeric(28,6) DEFAULT 1,
    fbasenumn numeric(28,6),
    fcompscrp numeric(28,6) DEFAULT 0,
    bfvqty public."bit" DEFAULT 0,
    isendqty numeric(28,6) DEFAULT 0,
    isendnum numeric(28,6) DEFAULT 0,
    icomplementqty numeric(28,6) DEFAULT 0,
    icomplementnum numeric(28,6) DEFAULT 0,
    ftransqty numeric(28,6) DEFAULT 0,
    ftransnum numeric(28,6) DEFAULT 0,
    drequireddate timestamp(3) without time zone,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    iwiptype smallint,
    opcomponentid integer,
    subflag smallint DEFAULT 0,
    cunitid character varying(35) COLLATE public.ws_nocase,
    iinvexchrate numeric(28,6),
    ccheckatp character varying(10) COLLATE public.ws_nocase,
    iatpqty numeric(28,6),
    bcomsumeom public."bit" DEFAULT 1,
    iproducttype smallint DEFAULT 0,
    cfactorycode character varying(20) COLLATE public.ws_nocase,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone,
    kots public.rowversion
);


--
-- Name: TABLE om_momaterials; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.om_momaterials IS 'OM_MOMaterials';


--
-- Name: COLUMN om_momaterials.momaterialsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.momaterialsid IS 'MOMaterialsID';


--
-- Name: COLUMN om_momaterials.modetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.modetailsid IS 'MoDetailsID';


--
-- Name: COLUMN om_momaterials.moid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.moid IS 'MoID';


--
-- Name: COLUMN om_momaterials.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cinvcode IS 'cInvCode';


--
-- Name: COLUMN om_momaterials.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree1 IS 'cFree1';


--
-- Name: COLUMN om_momaterials.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree2 IS 'cFree2';


--
-- Name: COLUMN om_momaterials.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree3 IS 'cFree3';


--
-- Name: COLUMN om_momaterials.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree4 IS 'cFree4';


--
-- Name: COLUMN om_momaterials.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree5 IS 'cFree5';


--
-- Name: COLUMN om_momaterials.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree6 IS 'cFree6';


--
-- Name: COLUMN om_momaterials.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree7 IS 'cFree7';


--
-- Name: COLUMN om_momaterials.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree8 IS 'cFree8';


--
-- Name: COLUMN om_momaterials.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree9 IS 'cFree9';


--
-- Name: COLUMN om_momaterials.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cfree10 IS 'cFree10';


--
-- Name: COLUMN om_momaterials.sotype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.sotype IS 'SoType';


--
-- Name: COLUMN om_momaterials.sodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.sodid IS 'SoDId';


--
-- Name: COLUMN om_momaterials.socode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.socode IS 'SoCode';


--
-- Name: COLUMN om_momaterials.soseq; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.soseq IS 'SoSeq';


--
-- Name: COLUMN om_momaterials.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.iquantity IS 'iQuantity';


--
-- Name: COLUMN om_momaterials.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.inum IS 'iNum';


--
-- Name: COLUMN om_momaterials.iunitquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.iunitquantity IS 'iUnitQuantity';


--
-- Name: COLUMN om_momaterials.fbaseqtyn; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.fbaseqtyn IS 'fBaseQtyN';


--
-- Name: COLUMN om_momaterials.fbaseqtyd; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.fbaseqtyd IS 'fBaseQtyD';


--
-- Name: COLUMN om_momaterials.fbasenumn; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.fbasenumn IS 'fBaseNumN';


--
-- Name: COLUMN om_momaterials.fcompscrp; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.fcompscrp IS 'fCompScrp';


--
-- Name: COLUMN om_momaterials.bfvqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.bfvqty IS 'bFVQty';


--
-- Name: COLUMN om_momaterials.isendqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.isendqty IS 'iSendQTY';


--
-- Name: COLUMN om_momaterials.isendnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.isendnum IS 'iSendNum';


--
-- Name: COLUMN om_momaterials.icomplementqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.icomplementqty IS 'iComplementQty';


--
-- Name: COLUMN om_momaterials.icomplementnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.icomplementnum IS 'iComplementNum';


--
-- Name: COLUMN om_momaterials.ftransqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.ftransqty IS 'fTransQty';


--
-- Name: COLUMN om_momaterials.ftransnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.ftransnum IS 'fTransNum';


--
-- Name: COLUMN om_momaterials.drequireddate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.drequireddate IS 'dRequiredDate';


--
-- Name: COLUMN om_momaterials.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cwhcode IS 'cWhCode';


--
-- Name: COLUMN om_momaterials.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cbatch IS 'cBatch';


--
-- Name: COLUMN om_momaterials.iwiptype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.iwiptype IS 'iWIPType';


--
-- Name: COLUMN om_momaterials.opcomponentid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.opcomponentid IS 'OpComponentId';


--
-- Name: COLUMN om_momaterials.subflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.subflag IS 'SubFlag';


--
-- Name: COLUMN om_momaterials.cunitid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cunitid IS 'cUnitID';


--
-- Name: COLUMN om_momaterials.iinvexchrate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.iinvexchrate IS 'iInvExchRate';


--
-- Name: COLUMN om_momaterials.ccheckatp; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.ccheckatp IS 'cCheckATP';


--
-- Name: COLUMN om_momaterials.iatpqty; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.iatpqty IS 'iATPQty';


--
-- Name: COLUMN om_momaterials.bcomsumeom; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.bcomsumeom IS 'bComsumeOM';


--
-- Name: COLUMN om_momaterials.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN om_momaterials.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN om_momaterials.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN om_momaterials.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN om_momaterials.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN om_momaterials.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN om_momaterials.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN om_momaterials.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN om_momaterials.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN om_momaterials.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN om_momaterials.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN om_momaterials.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN om_momaterials.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN om_momaterials.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN om_momaterials.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN om_momaterials.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.om_momaterials.cdefine37 IS 'cDefine37';


--
-- Name: om_momaterials_momaterialsid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.om_momaterials ALTER COLUMN momaterialsid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.om_momaterials_momaterialsid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: om_momaterialsbody; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.om_momaterialsbody AS
 SELECT m.momaterialsid,
    m.moid,
    m.modetailsid,
    m.cinvcode,
    i.cinvname,
    i.cinvstd,
    i.cinvaddcode,
    m.cfree1,
    m.cfree2,
    m.cfree3,
    m.cfree4,
    m.cfree5,
    m.cfree6,
    m.cfree7,
    m.cfree8,
    m.cfree9,
    m.cfree10,
    i.cinvdefine1,
    i.cinvdefine2,
    i.cinvdefine3,
    i.cinvdefine4,
    i.cinvdefine5,
    i.cinvdefine6,
    i.cinvdefine7,
    i.cinvdefine8,
    i.cinvdefine9,
    i.cinvdefine10,
    i.cinvdefine11,
    i.cinvdefine12,
    i.cinvdefine13,
    i.cinvdefine14,
    i.cinvdefine15,
    i.cinvdefine16,
    mu.ccomunitname AS cinvm_unit,
    m.iquantity,
    m.isendqty,
    m.icomplementqty,
    m.bcomsumeom,
    i.csrpolicy,
    m.sotype,
    m.sodid,
    m.socode,
    m.cwhcode,
    m.drequireddate
   FROM ((public.om_momaterials m
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (m.cinvcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)));


--
-- Name: warehouse; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.warehouse (
    cwhcode character varying(10) NOT NULL COLLATE public.ws_nocase,
    cwhname character varying(255) NOT NULL COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    bproxywh public."bit" DEFAULT 0,
    istconmode smallint DEFAULT 0,
    binavailcalcu public."bit" DEFAULT 1,
    bmrp public."bit" DEFAULT 1,
    cfactorycode character varying(20) COLLATE public.ws_nocase,
    cwhvaluestyle character varying(20) COLLATE public.ws_nocase
);


--
-- Name: TABLE warehouse; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.warehouse IS 'Warehouse';


--
-- Name: COLUMN warehouse.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.cwhcode IS 'cWhCode';


--
-- Name: COLUMN warehouse.cwhname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.cwhname IS 'cWhName';


--
-- Name: COLUMN warehouse.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.cdepcode IS 'cDepCode';


--
-- Name: COLUMN warehouse.bproxywh; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.bproxywh IS 'bProxyWh';


--
-- Name: COLUMN warehouse.istconmode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.istconmode IS 'iSTConMode';


--
-- Name: COLUMN warehouse.binavailcalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.binavailcalcu IS 'bInAvailCalcu';


--
-- Name: COLUMN warehouse.bmrp; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.bmrp IS 'bMRP';


--
-- Name: COLUMN warehouse.cwhvaluestyle; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.warehouse.cwhvaluestyle IS 'cWhValueStyle';


--
-- Name: om_momaterialsbody_fl; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.om_momaterialsbody_fl AS
 SELECT public.ws_to_decimal(public.ws_round_scale((COALESCE(m.iquantity, (0)::numeric) - COALESCE(m.isendqty, (0)::numeric)), 6), 28, 6) AS qty_xy,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.inum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.isendnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END), 9), 28, 6) AS qty_xyjs,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(m.iquantity, (0)::numeric) - COALESCE(m.isendqty, (0)::numeric)), 6), 28, 6) AS qty_cksl,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.inum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.isendnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END), 9), 28, 6) AS qty_ckjs,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(m.iquantity, (0)::numeric) - COALESCE(m.isendqty, (0)::numeric)), 6), 28, 6) AS qty_sub,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.inum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.isendnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END), 9), 28, 6) AS js_sub,
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN m.soseq
            ELSE NULL::integer
        END AS isoseq,
    public.ws_to_int((
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN COALESCE((m.sotype)::integer, 0)
            ELSE 0
        END)::double precision, 'smallint'::text) AS isotype,
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN (COALESCE(m.sodid, (''::text)::character varying))::text
            ELSE ''::text
        END AS isodid,
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN m.socode
            ELSE NULL::character varying
        END AS isocode,
    COALESCE(m.iunitquantity, public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric), public.ws_nullif(d.iquantity, (0)::numeric), 0), 10)) AS qty_dwyl1,
    public.ws_to_decimal(
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iunitquantity, public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric), public.ws_nullif(d.iquantity, (0)::numeric), 0), 10)),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END, 28, 6) AS qty_dwyl2,
    m.momaterialsid,
    m.moid,
    m.modetailsid,
    m.cinvcode,
    i.cinvname,
    i.cinvstd,
    i.cinvaddcode,
    m.iquantity,
    m.drequireddate,
    m.fbasenumn,
    m.cfree2,
    m.cfree1,
    i.ccomunitcode,
        CASE
            WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.cunitid, i.casscomunitcode)
            ELSE NULL::character varying
        END AS cunitid,
    mu.ccomunitname AS cinvm_unit,
    i.igrouptype,
    i.cgroupcode,
        CASE
            WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN au.ccomunitname
            ELSE NULL::character varying
        END AS cinva_unit,
        CASE
            WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
            ELSE NULL::numeric
        END AS iinvexchrate,
    i.iid AS iinvauthid,
    i.cinvdefine1,
    i.cinvdefine2,
    i.cinvdefine3,
    i.cinvdefine4,
    i.cinvdefine5,
    i.cinvdefine6,
    i.cinvdefine7,
    i.cinvdefine8,
    i.cinvdefine9,
    i.cinvdefine10,
    i.cinvdefine11,
    i.cinvdefine12,
    i.cinvdefine13,
    i.cinvdefine14,
    i.cinvdefine15,
    i.cinvdefine16,
    m.cfree3,
    m.cfree4,
    m.cfree5,
    m.cfree6,
    m.cfree7,
    m.cfree8,
    m.cfree9,
    m.cfree10,
    m.cdefine22,
    m.cdefine23,
    m.cdefine24,
    m.cdefine25,
    m.cdefine26,
    m.cdefine27,
    m.cdefine28,
    m.cdefine29,
    m.cdefine30,
    m.cdefine31,
    m.cdefine32,
    m.cdefine33,
    m.cdefine34,
    m.cdefine35,
    m.cdefine36,
    m.cdefine37,
    m.cbatch,
    m.cbatchproperty1,
    m.cbatchproperty2,
    m.cbatchproperty3,
    m.cbatchproperty4,
    m.cbatchproperty5,
    m.cbatchproperty6,
    m.cbatchproperty7,
    m.cbatchproperty8,
    m.cbatchproperty9,
    m.cbatchproperty10,
    m.cwhcode,
    w.cwhname,
    m.isendqty,
    COALESCE(m.iunitquantity, public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric), public.ws_nullif(d.iquantity, (0)::numeric), 0), 10)) AS iunitquantity,
    public.ws_to_decimal(
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.inum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END, 28, 6) AS inum,
    public.ws_to_decimal(
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iunitquantity, public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric), public.ws_nullif(d.iquantity, (0)::numeric), 0), 10)),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END, 28, 6) AS iunitnum,
    public.ws_to_decimal(
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.isendnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END, 28, 6) AS isendnum,
    m.fbaseqtyn,
    m.fbaseqtyd,
    m.fcompscrp,
    m.bfvqty,
    m.iwiptype,
    m.opcomponentid,
    m.subflag,
    m.icomplementqty,
    public.ws_to_decimal(
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.icomplementnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.icomplementqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.icomplementqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END, 28, 6) AS icomplementnum,
        CASE
            WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.cunitid, i.casscomunitcode)
            ELSE NULL::character varying
        END AS cassunit,
    public.ws_to_decimal(
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.inum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END, 28, 6) AS itnum,
    public.ws_to_decimal(
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.isendnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END, 28, 6) AS isnum,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.inum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.isendnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.isendqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END), 9), 28, 6) AS iunnum,
    m.ccheckatp,
    m.iatpqty,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(m.iquantity, (0)::numeric) - COALESCE(m.isendqty, (0)::numeric)), 6), 28, 6) AS iqty,
    m.kots,
    m.ftransqty,
    public.ws_to_decimal(
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.ftransnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.ftransqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.ftransqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END, 28, 6) AS ftransnum,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.inum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.iquantity, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(m.ftransnum,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.ftransqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(m.ftransqty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(m.iinvexchrate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END), 9), 28, 6) AS funtransnum
   FROM (((((public.om_momaterials m
     JOIN public.om_modetails d ON ((d.modetailsid = m.modetailsid)))
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (m.cinvcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)))
     LEFT JOIN public.computationunit au ON (((au.ccomunitcode)::text = rtrim((COALESCE(m.cunitid, i.casscomunitcode))::text))))
     LEFT JOIN public.warehouse w ON (((w.cwhcode)::text = (m.cwhcode)::text)));


--
-- Name: paycondition; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.paycondition (
    cpaycode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cpayname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE paycondition; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.paycondition IS 'PayCondition';


--
-- Name: COLUMN paycondition.cpaycode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.paycondition.cpaycode IS 'cPayCode';


--
-- Name: COLUMN paycondition.cpayname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.paycondition.cpayname IS 'cPayName';


--
-- Name: person; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.person (
    cpersoncode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cpersonname character varying(255) NOT NULL COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase
);


--
-- Name: TABLE person; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.person IS 'Person';


--
-- Name: COLUMN person.cpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.person.cpersoncode IS 'cPersonCode';


--
-- Name: COLUMN person.cpersonname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.person.cpersonname IS 'cPersonName';


--
-- Name: COLUMN person.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.person.cdepcode IS 'cDepCode';


--
-- Name: purchasetype; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.purchasetype (
    cptcode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cptname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE purchasetype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.purchasetype IS 'PurchaseType';


--
-- Name: COLUMN purchasetype.cptcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.purchasetype.cptcode IS 'cPTCode';


--
-- Name: COLUMN purchasetype.cptname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.purchasetype.cptname IS 'cPTName';


--
-- Name: rd_style; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rd_style (
    crdcode character varying(5) NOT NULL COLLATE public.ws_nocase,
    crdname character varying(255) NOT NULL COLLATE public.ws_nocase,
    brdflag public."bit" NOT NULL,
    irdgrade smallint DEFAULT 1,
    brdend public."bit" DEFAULT 1
);


--
-- Name: TABLE rd_style; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.rd_style IS 'Rd_Style';


--
-- Name: COLUMN rd_style.crdcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rd_style.crdcode IS 'cRdCode';


--
-- Name: COLUMN rd_style.crdname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rd_style.crdname IS 'cRdName';


--
-- Name: COLUMN rd_style.brdflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rd_style.brdflag IS 'bRdFlag';


--
-- Name: COLUMN rd_style.irdgrade; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rd_style.irdgrade IS 'iRdGrade';


--
-- Name: COLUMN rd_style.brdend; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rd_style.brdend IS 'bRdEnd';


--
-- Name: rdrecord01; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecord01 (
    id integer NOT NULL,
    ccode character varying(30) COLLATE public.ws_nocase,
    cvouchtype character varying(2) COLLATE public.ws_nocase,
    brdflag public."bit" DEFAULT 1 NOT NULL,
    csource character varying(20) COLLATE public.ws_nocase,
    cbustype character varying(20) COLLATE public.ws_nocase,
    ddate timestamp(3) without time zone,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    cpersoncode character varying(20) COLLATE public.ws_nocase,
    crdcode character varying(5) COLLATE public.ws_nocase,
    cvencode character varying(20) COLLATE public.ws_nocase,
    cmaker character varying(20) COLLATE public.ws_nocase,
    chandler character varying(20) COLLATE public.ws_nocase,
    dveridate timestamp(3) without time zone,
    cmemo character varying(255) COLLATE public.ws_nocase,
    vt_id integer,
    iswfcontrolled public."bit" DEFAULT 0
);


--
-- Name: COLUMN rdrecord01.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.id IS 'ID';


--
-- Name: COLUMN rdrecord01.ccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.ccode IS 'cCode';


--
-- Name: COLUMN rdrecord01.cvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cvouchtype IS 'cVouchType';


--
-- Name: COLUMN rdrecord01.brdflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.brdflag IS 'bRdFlag';


--
-- Name: COLUMN rdrecord01.csource; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.csource IS 'cSource';


--
-- Name: COLUMN rdrecord01.cbustype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cbustype IS 'cBusType';


--
-- Name: COLUMN rdrecord01.ddate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.ddate IS 'dDate';


--
-- Name: COLUMN rdrecord01.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cwhcode IS 'cWhCode';


--
-- Name: COLUMN rdrecord01.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cdepcode IS 'cDepCode';


--
-- Name: COLUMN rdrecord01.cpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cpersoncode IS 'cPersonCode';


--
-- Name: COLUMN rdrecord01.crdcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.crdcode IS 'cRdCode';


--
-- Name: COLUMN rdrecord01.cvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cvencode IS 'cVenCode';


--
-- Name: COLUMN rdrecord01.cmaker; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cmaker IS 'cMaker';


--
-- Name: COLUMN rdrecord01.chandler; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.chandler IS 'cHandler';


--
-- Name: COLUMN rdrecord01.dveridate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.dveridate IS 'dVeriDate';


--
-- Name: COLUMN rdrecord01.cmemo; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.cmemo IS 'cMemo';


--
-- Name: COLUMN rdrecord01.vt_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord01.vt_id IS 'VT_ID';


--
-- Name: rdrecord01_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecord01 ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecord01_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecord08; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecord08 (
    id integer NOT NULL,
    ccode character varying(30) COLLATE public.ws_nocase,
    cvouchtype character varying(2) COLLATE public.ws_nocase,
    brdflag public."bit" DEFAULT 1 NOT NULL,
    csource character varying(20) COLLATE public.ws_nocase,
    cbustype character varying(20) COLLATE public.ws_nocase,
    ddate timestamp(3) without time zone,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    cpersoncode character varying(20) COLLATE public.ws_nocase,
    crdcode character varying(5) COLLATE public.ws_nocase,
    cvencode character varying(20) COLLATE public.ws_nocase,
    cmaker character varying(20) COLLATE public.ws_nocase,
    chandler character varying(20) COLLATE public.ws_nocase,
    dveridate timestamp(3) without time zone,
    cmemo character varying(255) COLLATE public.ws_nocase,
    vt_id integer,
    iswfcontrolled public."bit" DEFAULT 0
);


--
-- Name: COLUMN rdrecord08.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.id IS 'ID';


--
-- Name: COLUMN rdrecord08.ccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.ccode IS 'cCode';


--
-- Name: COLUMN rdrecord08.cvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cvouchtype IS 'cVouchType';


--
-- Name: COLUMN rdrecord08.brdflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.brdflag IS 'bRdFlag';


--
-- Name: COLUMN rdrecord08.csource; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.csource IS 'cSource';


--
-- Name: COLUMN rdrecord08.cbustype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cbustype IS 'cBusType';


--
-- Name: COLUMN rdrecord08.ddate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.ddate IS 'dDate';


--
-- Name: COLUMN rdrecord08.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cwhcode IS 'cWhCode';


--
-- Name: COLUMN rdrecord08.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cdepcode IS 'cDepCode';


--
-- Name: COLUMN rdrecord08.cpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cpersoncode IS 'cPersonCode';


--
-- Name: COLUMN rdrecord08.crdcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.crdcode IS 'cRdCode';


--
-- Name: COLUMN rdrecord08.cvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cvencode IS 'cVenCode';


--
-- Name: COLUMN rdrecord08.cmaker; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cmaker IS 'cMaker';


--
-- Name: COLUMN rdrecord08.chandler; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.chandler IS 'cHandler';


--
-- Name: COLUMN rdrecord08.dveridate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.dveridate IS 'dVeriDate';


--
-- Name: COLUMN rdrecord08.cmemo; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.cmemo IS 'cMemo';


--
-- Name: COLUMN rdrecord08.vt_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord08.vt_id IS 'VT_ID';


--
-- Name: rdrecord08_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecord08 ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecord08_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecord10; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecord10 (
    id integer NOT NULL,
    ccode character varying(30) COLLATE public.ws_nocase,
    cvouchtype character varying(2) COLLATE public.ws_nocase,
    brdflag public."bit" DEFAULT 1 NOT NULL,
    csource character varying(20) COLLATE public.ws_nocase,
    cbustype character varying(20) COLLATE public.ws_nocase,
    ddate timestamp(3) without time zone,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    cpersoncode character varying(20) COLLATE public.ws_nocase,
    crdcode character varying(5) COLLATE public.ws_nocase,
    cvencode character varying(20) COLLATE public.ws_nocase,
    cmaker character varying(20) COLLATE public.ws_nocase,
    chandler character varying(20) COLLATE public.ws_nocase,
    dveridate timestamp(3) without time zone,
    cmemo character varying(255) COLLATE public.ws_nocase,
    vt_id integer,
    iswfcontrolled public."bit" DEFAULT 0
);


--
-- Name: COLUMN rdrecord10.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.id IS 'ID';


--
-- Name: COLUMN rdrecord10.ccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.ccode IS 'cCode';


--
-- Name: COLUMN rdrecord10.cvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cvouchtype IS 'cVouchType';


--
-- Name: COLUMN rdrecord10.brdflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.brdflag IS 'bRdFlag';


--
-- Name: COLUMN rdrecord10.csource; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.csource IS 'cSource';


--
-- Name: COLUMN rdrecord10.cbustype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cbustype IS 'cBusType';


--
-- Name: COLUMN rdrecord10.ddate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.ddate IS 'dDate';


--
-- Name: COLUMN rdrecord10.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cwhcode IS 'cWhCode';


--
-- Name: COLUMN rdrecord10.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cdepcode IS 'cDepCode';


--
-- Name: COLUMN rdrecord10.cpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cpersoncode IS 'cPersonCode';


--
-- Name: COLUMN rdrecord10.crdcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.crdcode IS 'cRdCode';


--
-- Name: COLUMN rdrecord10.cvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cvencode IS 'cVenCode';


--
-- Name: COLUMN rdrecord10.cmaker; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cmaker IS 'cMaker';


--
-- Name: COLUMN rdrecord10.chandler; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.chandler IS 'cHandler';


--
-- Name: COLUMN rdrecord10.dveridate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.dveridate IS 'dVeriDate';


--
-- Name: COLUMN rdrecord10.cmemo; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.cmemo IS 'cMemo';


--
-- Name: COLUMN rdrecord10.vt_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord10.vt_id IS 'VT_ID';


--
-- Name: rdrecord10_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecord10 ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecord10_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecord11; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecord11 (
    id integer NOT NULL,
    ccode character varying(30) COLLATE public.ws_nocase,
    cvouchtype character varying(2) DEFAULT '11'::text NOT NULL COLLATE public.ws_nocase,
    brdflag public."bit" DEFAULT 0 NOT NULL,
    csource character varying(20) COLLATE public.ws_nocase,
    cbustype character varying(20) COLLATE public.ws_nocase,
    ddate timestamp(3) without time zone,
    cwhcode character varying(10) COLLATE public.ws_nocase,
    cdepcode character varying(12) COLLATE public.ws_nocase,
    cpersoncode character varying(20) COLLATE public.ws_nocase,
    crdcode character varying(5) COLLATE public.ws_nocase,
    cvencode character varying(20) COLLATE public.ws_nocase,
    cmpocode character varying(30) COLLATE public.ws_nocase,
    imquantity numeric(28,6),
    cpspcode character varying(60) COLLATE public.ws_nocase,
    cprobatch character varying(60) COLLATE public.ws_nocase,
    biscomplement smallint DEFAULT 0,
    cmaker character varying(20) COLLATE public.ws_nocase,
    chandler character varying(20) COLLATE public.ws_nocase,
    dveridate timestamp(3) without time zone,
    cmemo character varying(255) COLLATE public.ws_nocase,
    vt_id integer,
    iswfcontrolled public."bit" DEFAULT 0,
    csysbarcode character varying(200) COLLATE public.ws_nocase,
    cdefine1 character varying(20) COLLATE public.ws_nocase,
    cdefine2 character varying(20) COLLATE public.ws_nocase,
    cdefine3 character varying(20) COLLATE public.ws_nocase,
    cdefine4 timestamp(3) without time zone,
    cdefine5 integer,
    cdefine6 timestamp(3) without time zone,
    cdefine7 double precision,
    cdefine8 character varying(20) COLLATE public.ws_nocase,
    cdefine9 character varying(20) COLLATE public.ws_nocase,
    cdefine10 character varying(60) COLLATE public.ws_nocase,
    cdefine11 character varying(120) COLLATE public.ws_nocase,
    cdefine12 character varying(120) COLLATE public.ws_nocase,
    cdefine13 character varying(120) COLLATE public.ws_nocase,
    cdefine14 character varying(120) COLLATE public.ws_nocase,
    cdefine15 integer,
    cdefine16 double precision
);


--
-- Name: COLUMN rdrecord11.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.id IS 'ID';


--
-- Name: COLUMN rdrecord11.ccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.ccode IS 'cCode';


--
-- Name: COLUMN rdrecord11.cvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cvouchtype IS 'cVouchType';


--
-- Name: COLUMN rdrecord11.brdflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.brdflag IS 'bRdFlag';


--
-- Name: COLUMN rdrecord11.csource; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.csource IS 'cSource';


--
-- Name: COLUMN rdrecord11.cbustype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cbustype IS 'cBusType';


--
-- Name: COLUMN rdrecord11.ddate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.ddate IS 'dDate';


--
-- Name: COLUMN rdrecord11.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cwhcode IS 'cWhCode';


--
-- Name: COLUMN rdrecord11.cdepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdepcode IS 'cDepCode';


--
-- Name: COLUMN rdrecord11.cpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cpersoncode IS 'cPersonCode';


--
-- Name: COLUMN rdrecord11.crdcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.crdcode IS 'cRdCode';


--
-- Name: COLUMN rdrecord11.cvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cvencode IS 'cVenCode';


--
-- Name: COLUMN rdrecord11.cmpocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cmpocode IS 'cMPoCode';


--
-- Name: COLUMN rdrecord11.imquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.imquantity IS 'iMQuantity';


--
-- Name: COLUMN rdrecord11.cpspcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cpspcode IS 'cPsPcode';


--
-- Name: COLUMN rdrecord11.cprobatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cprobatch IS 'cProBatch';


--
-- Name: COLUMN rdrecord11.biscomplement; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.biscomplement IS 'bIsComplement';


--
-- Name: COLUMN rdrecord11.cmaker; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cmaker IS 'cMaker';


--
-- Name: COLUMN rdrecord11.chandler; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.chandler IS 'cHandler';


--
-- Name: COLUMN rdrecord11.dveridate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.dveridate IS 'dVeriDate';


--
-- Name: COLUMN rdrecord11.cmemo; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cmemo IS 'cMemo';


--
-- Name: COLUMN rdrecord11.vt_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.vt_id IS 'VT_ID';


--
-- Name: COLUMN rdrecord11.cdefine1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine1 IS 'cDefine1';


--
-- Name: COLUMN rdrecord11.cdefine2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine2 IS 'cDefine2';


--
-- Name: COLUMN rdrecord11.cdefine3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine3 IS 'cDefine3';


--
-- Name: COLUMN rdrecord11.cdefine4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine4 IS 'cDefine4';


--
-- Name: COLUMN rdrecord11.cdefine5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine5 IS 'cDefine5';


--
-- Name: COLUMN rdrecord11.cdefine6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine6 IS 'cDefine6';


--
-- Name: COLUMN rdrecord11.cdefine7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine7 IS 'cDefine7';


--
-- Name: COLUMN rdrecord11.cdefine8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine8 IS 'cDefine8';


--
-- Name: COLUMN rdrecord11.cdefine9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine9 IS 'cDefine9';


--
-- Name: COLUMN rdrecord11.cdefine10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine10 IS 'cDefine10';


--
-- Name: COLUMN rdrecord11.cdefine11; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine11 IS 'cDefine11';


--
-- Name: COLUMN rdrecord11.cdefine12; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine12 IS 'cDefine12';


--
-- Name: COLUMN rdrecord11.cdefine13; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine13 IS 'cDefine13';


--
-- Name: COLUMN rdrecord11.cdefine14; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine14 IS 'cDefine14';


--
-- Name: COLUMN rdrecord11.cdefine15; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine15 IS 'cDefine15';


--
-- Name: COLUMN rdrecord11.cdefine16; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecord11.cdefine16 IS 'cDefine16';


--
-- Name: rdrecord11_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecord11 ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecord11_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecords; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecords (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    iinvexchrate numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    inquantity numeric(28,6),
    innum numeric(28,6),
    iunitcost numeric(28,6),
    iprice numeric(28,6),
    ipunitcost numeric(28,6),
    ipprice numeric(28,6),
    isoutquantity numeric(28,6),
    isoutnum numeric(28,6),
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    dvdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    itrids integer,
    ioritrackid integer,
    coritracktype character varying(2) COLLATE public.ws_nocase,
    irsrowno integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iorderdid integer,
    iordercode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    iordertype smallint,
    ipesotype smallint,
    ipesodid character varying(40) COLLATE public.ws_nocase,
    cpesocode character varying(30) COLLATE public.ws_nocase,
    ipesoseq integer,
    impoids integer,
    iomomid integer,
    iomodid integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    cmworkcentercode character varying(20) COLLATE public.ws_nocase,
    cmworkcenter character varying(255) COLLATE public.ws_nocase,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cplanlotcode character varying(60) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    crejectcode character varying(30) COLLATE public.ws_nocase,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase,
    brelated public."bit" DEFAULT 0,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone
);


--
-- Name: COLUMN rdrecords.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.autoid IS 'AutoID';


--
-- Name: COLUMN rdrecords.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.id IS 'ID';


--
-- Name: COLUMN rdrecords.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.irowno IS 'iRowNo';


--
-- Name: COLUMN rdrecords.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cinvcode IS 'cInvCode';


--
-- Name: COLUMN rdrecords.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree1 IS 'cFree1';


--
-- Name: COLUMN rdrecords.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree2 IS 'cFree2';


--
-- Name: COLUMN rdrecords.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree3 IS 'cFree3';


--
-- Name: COLUMN rdrecords.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree4 IS 'cFree4';


--
-- Name: COLUMN rdrecords.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree5 IS 'cFree5';


--
-- Name: COLUMN rdrecords.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree6 IS 'cFree6';


--
-- Name: COLUMN rdrecords.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree7 IS 'cFree7';


--
-- Name: COLUMN rdrecords.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree8 IS 'cFree8';


--
-- Name: COLUMN rdrecords.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree9 IS 'cFree9';


--
-- Name: COLUMN rdrecords.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cfree10 IS 'cFree10';


--
-- Name: COLUMN rdrecords.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatch IS 'cBatch';


--
-- Name: COLUMN rdrecords.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.iquantity IS 'iQuantity';


--
-- Name: COLUMN rdrecords.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.inum IS 'iNum';


--
-- Name: COLUMN rdrecords.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cassunit IS 'cAssUnit';


--
-- Name: COLUMN rdrecords.inquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.inquantity IS 'iNQuantity';


--
-- Name: COLUMN rdrecords.innum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.innum IS 'iNNum';


--
-- Name: COLUMN rdrecords.iunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.iunitcost IS 'iUnitCost';


--
-- Name: COLUMN rdrecords.iprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.iprice IS 'iPrice';


--
-- Name: COLUMN rdrecords.ipunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.ipunitcost IS 'iPUnitCost';


--
-- Name: COLUMN rdrecords.ipprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.ipprice IS 'iPPrice';


--
-- Name: COLUMN rdrecords.isoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.isoutquantity IS 'iSOutQuantity';


--
-- Name: COLUMN rdrecords.isoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.isoutnum IS 'iSOutNum';


--
-- Name: COLUMN rdrecords.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN rdrecords.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN rdrecords.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.imassdate IS 'iMassDate';


--
-- Name: COLUMN rdrecords.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.dvdate IS 'dVDate';


--
-- Name: COLUMN rdrecords.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN rdrecords.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN rdrecords.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN rdrecords.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN rdrecords.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN rdrecords.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN rdrecords.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN rdrecords.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN rdrecords.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN rdrecords.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN rdrecords.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN rdrecords.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN rdrecords.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN rdrecords.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN rdrecords.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN rdrecords.cvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cvouchcode IS 'cVouchCode';


--
-- Name: COLUMN rdrecords.coutvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.coutvouchtype IS 'cOutVouchType';


--
-- Name: COLUMN rdrecords.coutvouchid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.coutvouchid IS 'cOutVouchID';


--
-- Name: COLUMN rdrecords.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cbvencode IS 'cBVencode';


--
-- Name: COLUMN rdrecords.itrids; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.itrids IS 'iTrIds';


--
-- Name: COLUMN rdrecords.ioritrackid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.ioritrackid IS 'iOriTrackID';


--
-- Name: COLUMN rdrecords.coritracktype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.coritracktype IS 'cOriTrackType';


--
-- Name: COLUMN rdrecords.irsrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.irsrowno IS 'iRSRowNO';


--
-- Name: COLUMN rdrecords.iomodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.iomodid IS 'iOMoDID';


--
-- Name: COLUMN rdrecords.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN rdrecords.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN rdrecords.brelated; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.brelated IS 'bRelated';


--
-- Name: COLUMN rdrecords.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN rdrecords.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN rdrecords.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN rdrecords.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN rdrecords.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN rdrecords.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN rdrecords.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN rdrecords.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN rdrecords.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN rdrecords.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN rdrecords.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN rdrecords.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN rdrecords.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN rdrecords.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN rdrecords.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN rdrecords.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords.cdefine37 IS 'cDefine37';


--
-- Name: rdrecords01; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecords01 (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    iinvexchrate numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    inquantity numeric(28,6),
    innum numeric(28,6),
    iunitcost numeric(28,6),
    iprice numeric(28,6),
    ipunitcost numeric(28,6),
    ipprice numeric(28,6),
    isoutquantity numeric(28,6),
    isoutnum numeric(28,6),
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    dvdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    itrids integer,
    ioritrackid integer,
    coritracktype character varying(2) COLLATE public.ws_nocase,
    irsrowno integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iorderdid integer,
    iordercode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    iordertype smallint,
    ipesotype smallint,
    ipesodid character varying(40) COLLATE public.ws_nocase,
    cpesocode character varying(30) COLLATE public.ws_nocase,
    ipesoseq integer,
    impoids integer,
    iomomid integer,
    iomodid integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    cmworkcentercode character varying(20) COLLATE public.ws_nocase,
    cmworkcenter character varying(255) COLLATE public.ws_nocase,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cplanlotcode character varying(60) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    crejectcode character varying(30) COLLATE public.ws_nocase,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase,
    brelated public."bit" DEFAULT 0,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone
);


--
-- Name: COLUMN rdrecords01.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.autoid IS 'AutoID';


--
-- Name: COLUMN rdrecords01.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.id IS 'ID';


--
-- Name: COLUMN rdrecords01.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.irowno IS 'iRowNo';


--
-- Name: COLUMN rdrecords01.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cinvcode IS 'cInvCode';


--
-- Name: COLUMN rdrecords01.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree1 IS 'cFree1';


--
-- Name: COLUMN rdrecords01.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree2 IS 'cFree2';


--
-- Name: COLUMN rdrecords01.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree3 IS 'cFree3';


--
-- Name: COLUMN rdrecords01.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree4 IS 'cFree4';


--
-- Name: COLUMN rdrecords01.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree5 IS 'cFree5';


--
-- Name: COLUMN rdrecords01.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree6 IS 'cFree6';


--
-- Name: COLUMN rdrecords01.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree7 IS 'cFree7';


--
-- Name: COLUMN rdrecords01.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree8 IS 'cFree8';


--
-- Name: COLUMN rdrecords01.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree9 IS 'cFree9';


--
-- Name: COLUMN rdrecords01.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cfree10 IS 'cFree10';


--
-- Name: COLUMN rdrecords01.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatch IS 'cBatch';


--
-- Name: COLUMN rdrecords01.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.iquantity IS 'iQuantity';


--
-- Name: COLUMN rdrecords01.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.inum IS 'iNum';


--
-- Name: COLUMN rdrecords01.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cassunit IS 'cAssUnit';


--
-- Name: COLUMN rdrecords01.inquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.inquantity IS 'iNQuantity';


--
-- Name: COLUMN rdrecords01.innum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.innum IS 'iNNum';


--
-- Name: COLUMN rdrecords01.iunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.iunitcost IS 'iUnitCost';


--
-- Name: COLUMN rdrecords01.iprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.iprice IS 'iPrice';


--
-- Name: COLUMN rdrecords01.ipunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.ipunitcost IS 'iPUnitCost';


--
-- Name: COLUMN rdrecords01.ipprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.ipprice IS 'iPPrice';


--
-- Name: COLUMN rdrecords01.isoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.isoutquantity IS 'iSOutQuantity';


--
-- Name: COLUMN rdrecords01.isoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.isoutnum IS 'iSOutNum';


--
-- Name: COLUMN rdrecords01.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN rdrecords01.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN rdrecords01.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.imassdate IS 'iMassDate';


--
-- Name: COLUMN rdrecords01.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.dvdate IS 'dVDate';


--
-- Name: COLUMN rdrecords01.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN rdrecords01.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN rdrecords01.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN rdrecords01.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN rdrecords01.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN rdrecords01.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN rdrecords01.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN rdrecords01.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN rdrecords01.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN rdrecords01.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN rdrecords01.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN rdrecords01.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN rdrecords01.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN rdrecords01.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN rdrecords01.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN rdrecords01.cvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cvouchcode IS 'cVouchCode';


--
-- Name: COLUMN rdrecords01.coutvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.coutvouchtype IS 'cOutVouchType';


--
-- Name: COLUMN rdrecords01.coutvouchid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.coutvouchid IS 'cOutVouchID';


--
-- Name: COLUMN rdrecords01.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cbvencode IS 'cBVencode';


--
-- Name: COLUMN rdrecords01.itrids; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.itrids IS 'iTrIds';


--
-- Name: COLUMN rdrecords01.ioritrackid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.ioritrackid IS 'iOriTrackID';


--
-- Name: COLUMN rdrecords01.coritracktype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.coritracktype IS 'cOriTrackType';


--
-- Name: COLUMN rdrecords01.irsrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.irsrowno IS 'iRSRowNO';


--
-- Name: COLUMN rdrecords01.iomodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.iomodid IS 'iOMoDID';


--
-- Name: COLUMN rdrecords01.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN rdrecords01.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN rdrecords01.brelated; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.brelated IS 'bRelated';


--
-- Name: COLUMN rdrecords01.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN rdrecords01.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN rdrecords01.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN rdrecords01.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN rdrecords01.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN rdrecords01.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN rdrecords01.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN rdrecords01.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN rdrecords01.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN rdrecords01.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN rdrecords01.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN rdrecords01.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN rdrecords01.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN rdrecords01.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN rdrecords01.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN rdrecords01.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords01.cdefine37 IS 'cDefine37';


--
-- Name: rdrecords01_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecords01 ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecords01_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecords08; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecords08 (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    iinvexchrate numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    inquantity numeric(28,6),
    innum numeric(28,6),
    iunitcost numeric(28,6),
    iprice numeric(28,6),
    ipunitcost numeric(28,6),
    ipprice numeric(28,6),
    isoutquantity numeric(28,6),
    isoutnum numeric(28,6),
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    dvdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    itrids integer,
    ioritrackid integer,
    coritracktype character varying(2) COLLATE public.ws_nocase,
    irsrowno integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iorderdid integer,
    iordercode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    iordertype smallint,
    ipesotype smallint,
    ipesodid character varying(40) COLLATE public.ws_nocase,
    cpesocode character varying(30) COLLATE public.ws_nocase,
    ipesoseq integer,
    impoids integer,
    iomomid integer,
    iomodid integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    cmworkcentercode character varying(20) COLLATE public.ws_nocase,
    cmworkcenter character varying(255) COLLATE public.ws_nocase,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cplanlotcode character varying(60) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    crejectcode character varying(30) COLLATE public.ws_nocase,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase,
    brelated public."bit" DEFAULT 0,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone
);


--
-- Name: COLUMN rdrecords08.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.autoid IS 'AutoID';


--
-- Name: COLUMN rdrecords08.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.id IS 'ID';


--
-- Name: COLUMN rdrecords08.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.irowno IS 'iRowNo';


--
-- Name: COLUMN rdrecords08.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cinvcode IS 'cInvCode';


--
-- Name: COLUMN rdrecords08.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree1 IS 'cFree1';


--
-- Name: COLUMN rdrecords08.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree2 IS 'cFree2';


--
-- Name: COLUMN rdrecords08.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree3 IS 'cFree3';


--
-- Name: COLUMN rdrecords08.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree4 IS 'cFree4';


--
-- Name: COLUMN rdrecords08.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree5 IS 'cFree5';


--
-- Name: COLUMN rdrecords08.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree6 IS 'cFree6';


--
-- Name: COLUMN rdrecords08.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree7 IS 'cFree7';


--
-- Name: COLUMN rdrecords08.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree8 IS 'cFree8';


--
-- Name: COLUMN rdrecords08.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree9 IS 'cFree9';


--
-- Name: COLUMN rdrecords08.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cfree10 IS 'cFree10';


--
-- Name: COLUMN rdrecords08.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatch IS 'cBatch';


--
-- Name: COLUMN rdrecords08.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.iquantity IS 'iQuantity';


--
-- Name: COLUMN rdrecords08.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.inum IS 'iNum';


--
-- Name: COLUMN rdrecords08.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cassunit IS 'cAssUnit';


--
-- Name: COLUMN rdrecords08.inquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.inquantity IS 'iNQuantity';


--
-- Name: COLUMN rdrecords08.innum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.innum IS 'iNNum';


--
-- Name: COLUMN rdrecords08.iunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.iunitcost IS 'iUnitCost';


--
-- Name: COLUMN rdrecords08.iprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.iprice IS 'iPrice';


--
-- Name: COLUMN rdrecords08.ipunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.ipunitcost IS 'iPUnitCost';


--
-- Name: COLUMN rdrecords08.ipprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.ipprice IS 'iPPrice';


--
-- Name: COLUMN rdrecords08.isoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.isoutquantity IS 'iSOutQuantity';


--
-- Name: COLUMN rdrecords08.isoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.isoutnum IS 'iSOutNum';


--
-- Name: COLUMN rdrecords08.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN rdrecords08.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN rdrecords08.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.imassdate IS 'iMassDate';


--
-- Name: COLUMN rdrecords08.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.dvdate IS 'dVDate';


--
-- Name: COLUMN rdrecords08.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN rdrecords08.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN rdrecords08.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN rdrecords08.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN rdrecords08.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN rdrecords08.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN rdrecords08.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN rdrecords08.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN rdrecords08.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN rdrecords08.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN rdrecords08.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN rdrecords08.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN rdrecords08.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN rdrecords08.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN rdrecords08.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN rdrecords08.cvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cvouchcode IS 'cVouchCode';


--
-- Name: COLUMN rdrecords08.coutvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.coutvouchtype IS 'cOutVouchType';


--
-- Name: COLUMN rdrecords08.coutvouchid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.coutvouchid IS 'cOutVouchID';


--
-- Name: COLUMN rdrecords08.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cbvencode IS 'cBVencode';


--
-- Name: COLUMN rdrecords08.itrids; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.itrids IS 'iTrIds';


--
-- Name: COLUMN rdrecords08.ioritrackid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.ioritrackid IS 'iOriTrackID';


--
-- Name: COLUMN rdrecords08.coritracktype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.coritracktype IS 'cOriTrackType';


--
-- Name: COLUMN rdrecords08.irsrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.irsrowno IS 'iRSRowNO';


--
-- Name: COLUMN rdrecords08.iomodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.iomodid IS 'iOMoDID';


--
-- Name: COLUMN rdrecords08.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN rdrecords08.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN rdrecords08.brelated; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.brelated IS 'bRelated';


--
-- Name: COLUMN rdrecords08.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN rdrecords08.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN rdrecords08.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN rdrecords08.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN rdrecords08.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN rdrecords08.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN rdrecords08.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN rdrecords08.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN rdrecords08.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN rdrecords08.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN rdrecords08.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN rdrecords08.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN rdrecords08.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN rdrecords08.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN rdrecords08.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN rdrecords08.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords08.cdefine37 IS 'cDefine37';


--
-- Name: rdrecords08_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecords08 ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecords08_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecords09; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecords09 (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    iinvexchrate numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    inquantity numeric(28,6),
    innum numeric(28,6),
    iunitcost numeric(28,6),
    iprice numeric(28,6),
    ipunitcost numeric(28,6),
    ipprice numeric(28,6),
    isoutquantity numeric(28,6),
    isoutnum numeric(28,6),
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    dvdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    itrids integer,
    ioritrackid integer,
    coritracktype character varying(2) COLLATE public.ws_nocase,
    irsrowno integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iorderdid integer,
    iordercode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    iordertype smallint,
    ipesotype smallint,
    ipesodid character varying(40) COLLATE public.ws_nocase,
    cpesocode character varying(30) COLLATE public.ws_nocase,
    ipesoseq integer,
    impoids integer,
    iomomid integer,
    iomodid integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    cmworkcentercode character varying(20) COLLATE public.ws_nocase,
    cmworkcenter character varying(255) COLLATE public.ws_nocase,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cplanlotcode character varying(60) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    crejectcode character varying(30) COLLATE public.ws_nocase,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase,
    brelated public."bit" DEFAULT 0,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone
);


--
-- Name: COLUMN rdrecords09.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.autoid IS 'AutoID';


--
-- Name: COLUMN rdrecords09.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.id IS 'ID';


--
-- Name: COLUMN rdrecords09.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.irowno IS 'iRowNo';


--
-- Name: COLUMN rdrecords09.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cinvcode IS 'cInvCode';


--
-- Name: COLUMN rdrecords09.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree1 IS 'cFree1';


--
-- Name: COLUMN rdrecords09.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree2 IS 'cFree2';


--
-- Name: COLUMN rdrecords09.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree3 IS 'cFree3';


--
-- Name: COLUMN rdrecords09.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree4 IS 'cFree4';


--
-- Name: COLUMN rdrecords09.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree5 IS 'cFree5';


--
-- Name: COLUMN rdrecords09.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree6 IS 'cFree6';


--
-- Name: COLUMN rdrecords09.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree7 IS 'cFree7';


--
-- Name: COLUMN rdrecords09.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree8 IS 'cFree8';


--
-- Name: COLUMN rdrecords09.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree9 IS 'cFree9';


--
-- Name: COLUMN rdrecords09.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cfree10 IS 'cFree10';


--
-- Name: COLUMN rdrecords09.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatch IS 'cBatch';


--
-- Name: COLUMN rdrecords09.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.iquantity IS 'iQuantity';


--
-- Name: COLUMN rdrecords09.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.inum IS 'iNum';


--
-- Name: COLUMN rdrecords09.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cassunit IS 'cAssUnit';


--
-- Name: COLUMN rdrecords09.inquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.inquantity IS 'iNQuantity';


--
-- Name: COLUMN rdrecords09.innum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.innum IS 'iNNum';


--
-- Name: COLUMN rdrecords09.iunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.iunitcost IS 'iUnitCost';


--
-- Name: COLUMN rdrecords09.iprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.iprice IS 'iPrice';


--
-- Name: COLUMN rdrecords09.ipunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.ipunitcost IS 'iPUnitCost';


--
-- Name: COLUMN rdrecords09.ipprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.ipprice IS 'iPPrice';


--
-- Name: COLUMN rdrecords09.isoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.isoutquantity IS 'iSOutQuantity';


--
-- Name: COLUMN rdrecords09.isoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.isoutnum IS 'iSOutNum';


--
-- Name: COLUMN rdrecords09.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN rdrecords09.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN rdrecords09.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.imassdate IS 'iMassDate';


--
-- Name: COLUMN rdrecords09.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.dvdate IS 'dVDate';


--
-- Name: COLUMN rdrecords09.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN rdrecords09.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN rdrecords09.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN rdrecords09.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN rdrecords09.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN rdrecords09.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN rdrecords09.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN rdrecords09.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN rdrecords09.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN rdrecords09.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN rdrecords09.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN rdrecords09.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN rdrecords09.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN rdrecords09.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN rdrecords09.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN rdrecords09.cvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cvouchcode IS 'cVouchCode';


--
-- Name: COLUMN rdrecords09.coutvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.coutvouchtype IS 'cOutVouchType';


--
-- Name: COLUMN rdrecords09.coutvouchid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.coutvouchid IS 'cOutVouchID';


--
-- Name: COLUMN rdrecords09.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cbvencode IS 'cBVencode';


--
-- Name: COLUMN rdrecords09.itrids; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.itrids IS 'iTrIds';


--
-- Name: COLUMN rdrecords09.ioritrackid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.ioritrackid IS 'iOriTrackID';


--
-- Name: COLUMN rdrecords09.coritracktype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.coritracktype IS 'cOriTrackType';


--
-- Name: COLUMN rdrecords09.irsrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.irsrowno IS 'iRSRowNO';


--
-- Name: COLUMN rdrecords09.iomodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.iomodid IS 'iOMoDID';


--
-- Name: COLUMN rdrecords09.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN rdrecords09.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN rdrecords09.brelated; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.brelated IS 'bRelated';


--
-- Name: COLUMN rdrecords09.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN rdrecords09.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN rdrecords09.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN rdrecords09.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN rdrecords09.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN rdrecords09.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN rdrecords09.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN rdrecords09.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN rdrecords09.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN rdrecords09.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN rdrecords09.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN rdrecords09.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN rdrecords09.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN rdrecords09.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN rdrecords09.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN rdrecords09.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords09.cdefine37 IS 'cDefine37';


--
-- Name: rdrecords09_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecords09 ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecords09_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecords10; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecords10 (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    iinvexchrate numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    inquantity numeric(28,6),
    innum numeric(28,6),
    iunitcost numeric(28,6),
    iprice numeric(28,6),
    ipunitcost numeric(28,6),
    ipprice numeric(28,6),
    isoutquantity numeric(28,6),
    isoutnum numeric(28,6),
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    dvdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    itrids integer,
    ioritrackid integer,
    coritracktype character varying(2) COLLATE public.ws_nocase,
    irsrowno integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iorderdid integer,
    iordercode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    iordertype smallint,
    ipesotype smallint,
    ipesodid character varying(40) COLLATE public.ws_nocase,
    cpesocode character varying(30) COLLATE public.ws_nocase,
    ipesoseq integer,
    impoids integer,
    iomomid integer,
    iomodid integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    cmworkcentercode character varying(20) COLLATE public.ws_nocase,
    cmworkcenter character varying(255) COLLATE public.ws_nocase,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cplanlotcode character varying(60) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    crejectcode character varying(30) COLLATE public.ws_nocase,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase,
    brelated public."bit" DEFAULT 0,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone
);


--
-- Name: COLUMN rdrecords10.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.autoid IS 'AutoID';


--
-- Name: COLUMN rdrecords10.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.id IS 'ID';


--
-- Name: COLUMN rdrecords10.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.irowno IS 'iRowNo';


--
-- Name: COLUMN rdrecords10.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cinvcode IS 'cInvCode';


--
-- Name: COLUMN rdrecords10.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree1 IS 'cFree1';


--
-- Name: COLUMN rdrecords10.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree2 IS 'cFree2';


--
-- Name: COLUMN rdrecords10.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree3 IS 'cFree3';


--
-- Name: COLUMN rdrecords10.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree4 IS 'cFree4';


--
-- Name: COLUMN rdrecords10.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree5 IS 'cFree5';


--
-- Name: COLUMN rdrecords10.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree6 IS 'cFree6';


--
-- Name: COLUMN rdrecords10.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree7 IS 'cFree7';


--
-- Name: COLUMN rdrecords10.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree8 IS 'cFree8';


--
-- Name: COLUMN rdrecords10.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree9 IS 'cFree9';


--
-- Name: COLUMN rdrecords10.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cfree10 IS 'cFree10';


--
-- Name: COLUMN rdrecords10.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatch IS 'cBatch';


--
-- Name: COLUMN rdrecords10.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.iquantity IS 'iQuantity';


--
-- Name: COLUMN rdrecords10.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.inum IS 'iNum';


--
-- Name: COLUMN rdrecords10.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cassunit IS 'cAssUnit';


--
-- Name: COLUMN rdrecords10.inquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.inquantity IS 'iNQuantity';


--
-- Name: COLUMN rdrecords10.innum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.innum IS 'iNNum';


--
-- Name: COLUMN rdrecords10.iunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.iunitcost IS 'iUnitCost';


--
-- Name: COLUMN rdrecords10.iprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.iprice IS 'iPrice';


--
-- Name: COLUMN rdrecords10.ipunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.ipunitcost IS 'iPUnitCost';


--
-- Name: COLUMN rdrecords10.ipprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.ipprice IS 'iPPrice';


--
-- Name: COLUMN rdrecords10.isoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.isoutquantity IS 'iSOutQuantity';


--
-- Name: COLUMN rdrecords10.isoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.isoutnum IS 'iSOutNum';


--
-- Name: COLUMN rdrecords10.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN rdrecords10.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN rdrecords10.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.imassdate IS 'iMassDate';


--
-- Name: COLUMN rdrecords10.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.dvdate IS 'dVDate';


--
-- Name: COLUMN rdrecords10.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN rdrecords10.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN rdrecords10.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN rdrecords10.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN rdrecords10.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN rdrecords10.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN rdrecords10.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN rdrecords10.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN rdrecords10.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN rdrecords10.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN rdrecords10.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN rdrecords10.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN rdrecords10.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN rdrecords10.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN rdrecords10.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN rdrecords10.cvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cvouchcode IS 'cVouchCode';


--
-- Name: COLUMN rdrecords10.coutvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.coutvouchtype IS 'cOutVouchType';


--
-- Name: COLUMN rdrecords10.coutvouchid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.coutvouchid IS 'cOutVouchID';


--
-- Name: COLUMN rdrecords10.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cbvencode IS 'cBVencode';


--
-- Name: COLUMN rdrecords10.itrids; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.itrids IS 'iTrIds';


--
-- Name: COLUMN rdrecords10.ioritrackid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.ioritrackid IS 'iOriTrackID';


--
-- Name: COLUMN rdrecords10.coritracktype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.coritracktype IS 'cOriTrackType';


--
-- Name: COLUMN rdrecords10.irsrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.irsrowno IS 'iRSRowNO';


--
-- Name: COLUMN rdrecords10.iomodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.iomodid IS 'iOMoDID';


--
-- Name: COLUMN rdrecords10.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN rdrecords10.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN rdrecords10.brelated; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.brelated IS 'bRelated';


--
-- Name: COLUMN rdrecords10.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN rdrecords10.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN rdrecords10.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN rdrecords10.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN rdrecords10.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN rdrecords10.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN rdrecords10.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN rdrecords10.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN rdrecords10.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN rdrecords10.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN rdrecords10.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN rdrecords10.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN rdrecords10.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN rdrecords10.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN rdrecords10.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN rdrecords10.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords10.cdefine37 IS 'cDefine37';


--
-- Name: rdrecords10_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecords10 ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecords10_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecords11; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecords11 (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    iinvexchrate numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    inquantity numeric(28,6),
    innum numeric(28,6),
    iunitcost numeric(28,6),
    iprice numeric(28,6),
    ipunitcost numeric(28,6),
    ipprice numeric(28,6),
    isoutquantity numeric(28,6),
    isoutnum numeric(28,6),
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    dvdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    itrids integer,
    ioritrackid integer,
    coritracktype character varying(2) COLLATE public.ws_nocase,
    irsrowno integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iorderdid integer,
    iordercode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    iordertype smallint,
    ipesotype smallint,
    ipesodid character varying(40) COLLATE public.ws_nocase,
    cpesocode character varying(30) COLLATE public.ws_nocase,
    ipesoseq integer,
    impoids integer,
    iomomid integer,
    iomodid integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    cmworkcentercode character varying(20) COLLATE public.ws_nocase,
    cmworkcenter character varying(255) COLLATE public.ws_nocase,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cplanlotcode character varying(60) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    crejectcode character varying(30) COLLATE public.ws_nocase,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase,
    brelated public."bit" DEFAULT 0,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone
);


--
-- Name: COLUMN rdrecords11.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.autoid IS 'AutoID';


--
-- Name: COLUMN rdrecords11.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.id IS 'ID';


--
-- Name: COLUMN rdrecords11.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.irowno IS 'iRowNo';


--
-- Name: COLUMN rdrecords11.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cinvcode IS 'cInvCode';


--
-- Name: COLUMN rdrecords11.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree1 IS 'cFree1';


--
-- Name: COLUMN rdrecords11.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree2 IS 'cFree2';


--
-- Name: COLUMN rdrecords11.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree3 IS 'cFree3';


--
-- Name: COLUMN rdrecords11.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree4 IS 'cFree4';


--
-- Name: COLUMN rdrecords11.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree5 IS 'cFree5';


--
-- Name: COLUMN rdrecords11.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree6 IS 'cFree6';


--
-- Name: COLUMN rdrecords11.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree7 IS 'cFree7';


--
-- Name: COLUMN rdrecords11.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree8 IS 'cFree8';


--
-- Name: COLUMN rdrecords11.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree9 IS 'cFree9';


--
-- Name: COLUMN rdrecords11.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cfree10 IS 'cFree10';


--
-- Name: COLUMN rdrecords11.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatch IS 'cBatch';


--
-- Name: COLUMN rdrecords11.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.iquantity IS 'iQuantity';


--
-- Name: COLUMN rdrecords11.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.inum IS 'iNum';


--
-- Name: COLUMN rdrecords11.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cassunit IS 'cAssUnit';


--
-- Name: COLUMN rdrecords11.inquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.inquantity IS 'iNQuantity';


--
-- Name: COLUMN rdrecords11.innum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.innum IS 'iNNum';


--
-- Name: COLUMN rdrecords11.iunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.iunitcost IS 'iUnitCost';


--
-- Name: COLUMN rdrecords11.iprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.iprice IS 'iPrice';


--
-- Name: COLUMN rdrecords11.ipunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.ipunitcost IS 'iPUnitCost';


--
-- Name: COLUMN rdrecords11.ipprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.ipprice IS 'iPPrice';


--
-- Name: COLUMN rdrecords11.isoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.isoutquantity IS 'iSOutQuantity';


--
-- Name: COLUMN rdrecords11.isoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.isoutnum IS 'iSOutNum';


--
-- Name: COLUMN rdrecords11.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN rdrecords11.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN rdrecords11.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.imassdate IS 'iMassDate';


--
-- Name: COLUMN rdrecords11.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.dvdate IS 'dVDate';


--
-- Name: COLUMN rdrecords11.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN rdrecords11.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN rdrecords11.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN rdrecords11.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN rdrecords11.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN rdrecords11.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN rdrecords11.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN rdrecords11.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN rdrecords11.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN rdrecords11.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN rdrecords11.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN rdrecords11.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN rdrecords11.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN rdrecords11.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN rdrecords11.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN rdrecords11.cvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cvouchcode IS 'cVouchCode';


--
-- Name: COLUMN rdrecords11.coutvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.coutvouchtype IS 'cOutVouchType';


--
-- Name: COLUMN rdrecords11.coutvouchid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.coutvouchid IS 'cOutVouchID';


--
-- Name: COLUMN rdrecords11.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cbvencode IS 'cBVencode';


--
-- Name: COLUMN rdrecords11.itrids; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.itrids IS 'iTrIds';


--
-- Name: COLUMN rdrecords11.ioritrackid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.ioritrackid IS 'iOriTrackID';


--
-- Name: COLUMN rdrecords11.coritracktype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.coritracktype IS 'cOriTrackType';


--
-- Name: COLUMN rdrecords11.irsrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.irsrowno IS 'iRSRowNO';


--
-- Name: COLUMN rdrecords11.iomodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.iomodid IS 'iOMoDID';


--
-- Name: COLUMN rdrecords11.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN rdrecords11.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN rdrecords11.brelated; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.brelated IS 'bRelated';


--
-- Name: COLUMN rdrecords11.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN rdrecords11.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN rdrecords11.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN rdrecords11.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN rdrecords11.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN rdrecords11.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN rdrecords11.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN rdrecords11.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN rdrecords11.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN rdrecords11.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN rdrecords11.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN rdrecords11.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN rdrecords11.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN rdrecords11.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN rdrecords11.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN rdrecords11.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords11.cdefine37 IS 'cDefine37';


--
-- Name: rdrecords11_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecords11 ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecords11_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecords32; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.rdrecords32 (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cbatch character varying(60) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    iinvexchrate numeric(28,6),
    cassunit character varying(35) COLLATE public.ws_nocase,
    inquantity numeric(28,6),
    innum numeric(28,6),
    iunitcost numeric(28,6),
    iprice numeric(28,6),
    ipunitcost numeric(28,6),
    ipprice numeric(28,6),
    isoutquantity numeric(28,6),
    isoutnum numeric(28,6),
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    dvdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    cvouchcode character varying(30) COLLATE public.ws_nocase,
    coutvouchtype character varying(2) COLLATE public.ws_nocase,
    coutvouchid character varying(30) COLLATE public.ws_nocase,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    itrids integer,
    ioritrackid integer,
    coritracktype character varying(2) COLLATE public.ws_nocase,
    irsrowno integer,
    isotype smallint,
    isodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    iorderdid integer,
    iordercode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    iordertype smallint,
    ipesotype smallint,
    ipesodid character varying(40) COLLATE public.ws_nocase,
    cpesocode character varying(30) COLLATE public.ws_nocase,
    ipesoseq integer,
    impoids integer,
    iomomid integer,
    iomodid integer,
    csourcemocode character varying(30) COLLATE public.ws_nocase,
    isourcemodetailsid integer,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    iopseq integer,
    copdesc character varying(255) COLLATE public.ws_nocase,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    cmworkcentercode character varying(20) COLLATE public.ws_nocase,
    cmworkcenter character varying(255) COLLATE public.ws_nocase,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cplanlotcode character varying(60) COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase,
    citemcname character varying(255) COLLATE public.ws_nocase,
    crejectcode character varying(30) COLLATE public.ws_nocase,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase,
    brelated public."bit" DEFAULT 0,
    cdefine22 character varying(60) COLLATE public.ws_nocase,
    cdefine23 character varying(60) COLLATE public.ws_nocase,
    cdefine24 character varying(60) COLLATE public.ws_nocase,
    cdefine25 character varying(60) COLLATE public.ws_nocase,
    cdefine26 double precision,
    cdefine27 double precision,
    cdefine28 character varying(120) COLLATE public.ws_nocase,
    cdefine29 character varying(120) COLLATE public.ws_nocase,
    cdefine30 character varying(120) COLLATE public.ws_nocase,
    cdefine31 character varying(120) COLLATE public.ws_nocase,
    cdefine32 character varying(120) COLLATE public.ws_nocase,
    cdefine33 character varying(120) COLLATE public.ws_nocase,
    cdefine34 integer,
    cdefine35 integer,
    cdefine36 timestamp(3) without time zone,
    cdefine37 timestamp(3) without time zone
);


--
-- Name: COLUMN rdrecords32.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.autoid IS 'AutoID';


--
-- Name: COLUMN rdrecords32.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.id IS 'ID';


--
-- Name: COLUMN rdrecords32.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.irowno IS 'iRowNo';


--
-- Name: COLUMN rdrecords32.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cinvcode IS 'cInvCode';


--
-- Name: COLUMN rdrecords32.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree1 IS 'cFree1';


--
-- Name: COLUMN rdrecords32.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree2 IS 'cFree2';


--
-- Name: COLUMN rdrecords32.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree3 IS 'cFree3';


--
-- Name: COLUMN rdrecords32.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree4 IS 'cFree4';


--
-- Name: COLUMN rdrecords32.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree5 IS 'cFree5';


--
-- Name: COLUMN rdrecords32.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree6 IS 'cFree6';


--
-- Name: COLUMN rdrecords32.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree7 IS 'cFree7';


--
-- Name: COLUMN rdrecords32.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree8 IS 'cFree8';


--
-- Name: COLUMN rdrecords32.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree9 IS 'cFree9';


--
-- Name: COLUMN rdrecords32.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cfree10 IS 'cFree10';


--
-- Name: COLUMN rdrecords32.cbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatch IS 'cBatch';


--
-- Name: COLUMN rdrecords32.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.iquantity IS 'iQuantity';


--
-- Name: COLUMN rdrecords32.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.inum IS 'iNum';


--
-- Name: COLUMN rdrecords32.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cassunit IS 'cAssUnit';


--
-- Name: COLUMN rdrecords32.inquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.inquantity IS 'iNQuantity';


--
-- Name: COLUMN rdrecords32.innum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.innum IS 'iNNum';


--
-- Name: COLUMN rdrecords32.iunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.iunitcost IS 'iUnitCost';


--
-- Name: COLUMN rdrecords32.iprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.iprice IS 'iPrice';


--
-- Name: COLUMN rdrecords32.ipunitcost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.ipunitcost IS 'iPUnitCost';


--
-- Name: COLUMN rdrecords32.ipprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.ipprice IS 'iPPrice';


--
-- Name: COLUMN rdrecords32.isoutquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.isoutquantity IS 'iSOutQuantity';


--
-- Name: COLUMN rdrecords32.isoutnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.isoutnum IS 'iSOutNum';


--
-- Name: COLUMN rdrecords32.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN rdrecords32.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN rdrecords32.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.imassdate IS 'iMassDate';


--
-- Name: COLUMN rdrecords32.dvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.dvdate IS 'dVDate';


--
-- Name: COLUMN rdrecords32.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN rdrecords32.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cexpirationdate IS 'cExpirationdate';


--
-- Name: COLUMN rdrecords32.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.dexpirationdate IS 'dExpirationdate';


--
-- Name: COLUMN rdrecords32.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN rdrecords32.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN rdrecords32.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN rdrecords32.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN rdrecords32.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN rdrecords32.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN rdrecords32.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN rdrecords32.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN rdrecords32.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN rdrecords32.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN rdrecords32.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN rdrecords32.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN rdrecords32.cvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cvouchcode IS 'cVouchCode';


--
-- Name: COLUMN rdrecords32.coutvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.coutvouchtype IS 'cOutVouchType';


--
-- Name: COLUMN rdrecords32.coutvouchid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.coutvouchid IS 'cOutVouchID';


--
-- Name: COLUMN rdrecords32.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cbvencode IS 'cBVencode';


--
-- Name: COLUMN rdrecords32.itrids; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.itrids IS 'iTrIds';


--
-- Name: COLUMN rdrecords32.ioritrackid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.ioritrackid IS 'iOriTrackID';


--
-- Name: COLUMN rdrecords32.coritracktype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.coritracktype IS 'cOriTrackType';


--
-- Name: COLUMN rdrecords32.irsrowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.irsrowno IS 'iRSRowNO';


--
-- Name: COLUMN rdrecords32.iomodid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.iomodid IS 'iOMoDID';


--
-- Name: COLUMN rdrecords32.csourcemocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.csourcemocode IS 'cSourceMOCode';


--
-- Name: COLUMN rdrecords32.isourcemodetailsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.isourcemodetailsid IS 'iSourceMODetailsid';


--
-- Name: COLUMN rdrecords32.brelated; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.brelated IS 'bRelated';


--
-- Name: COLUMN rdrecords32.cdefine22; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine22 IS 'cDefine22';


--
-- Name: COLUMN rdrecords32.cdefine23; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine23 IS 'cDefine23';


--
-- Name: COLUMN rdrecords32.cdefine24; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine24 IS 'cDefine24';


--
-- Name: COLUMN rdrecords32.cdefine25; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine25 IS 'cDefine25';


--
-- Name: COLUMN rdrecords32.cdefine26; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine26 IS 'cDefine26';


--
-- Name: COLUMN rdrecords32.cdefine27; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine27 IS 'cDefine27';


--
-- Name: COLUMN rdrecords32.cdefine28; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine28 IS 'cDefine28';


--
-- Name: COLUMN rdrecords32.cdefine29; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine29 IS 'cDefine29';


--
-- Name: COLUMN rdrecords32.cdefine30; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine30 IS 'cDefine30';


--
-- Name: COLUMN rdrecords32.cdefine31; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine31 IS 'cDefine31';


--
-- Name: COLUMN rdrecords32.cdefine32; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine32 IS 'cDefine32';


--
-- Name: COLUMN rdrecords32.cdefine33; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine33 IS 'cDefine33';


--
-- Name: COLUMN rdrecords32.cdefine34; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine34 IS 'cDefine34';


--
-- Name: COLUMN rdrecords32.cdefine35; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine35 IS 'cDefine35';


--
-- Name: COLUMN rdrecords32.cdefine36; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine36 IS 'cDefine36';


--
-- Name: COLUMN rdrecords32.cdefine37; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.rdrecords32.cdefine37 IS 'cDefine37';


--
-- Name: rdrecords32_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecords32 ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecords32_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: rdrecords_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.rdrecords ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.rdrecords_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: recordoutq; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.recordoutq AS
 SELECT h.id,
    h.ccode,
    h.cvouchtype,
    h.ddate,
    h.cmaker,
    h.chandler,
    h.cwhcode,
    w.cwhname,
    h.cmpocode,
    h.imquantity,
    h.cpspcode,
    p.cinvaddcode AS cproinvaddcode,
    p.cinvname,
    p.cinvaddcode,
    h.cbustype,
    h.csource,
    h.biscomplement,
    h.cdepcode,
    dep.cdepname,
    v.cvenabbname,
    h.cvencode,
    h.crdcode,
    rd.crdname,
    h.cprobatch,
    h.cpersoncode,
    pe.cpersonname,
    h.cmemo,
    h.cdefine1,
    h.cdefine2,
    h.cdefine3,
    h.cdefine4,
    h.cdefine5,
    h.cdefine6,
    h.cdefine7,
    h.cdefine8,
    h.cdefine9,
    h.cdefine10,
    h.cdefine11,
    h.cdefine12,
    h.cdefine13,
    h.cdefine14,
    h.cdefine15,
    h.cdefine16,
    h.vt_id,
    h.iswfcontrolled,
    h.csysbarcode
   FROM ((((((public.rdrecord11 h
     LEFT JOIN public.warehouse w ON (((w.cwhcode)::text = (h.cwhcode)::text)))
     LEFT JOIN public.inventory p ON (((p.cinvcode)::text = (h.cpspcode)::text)))
     LEFT JOIN public.department dep ON (((dep.cdepcode)::text = (h.cdepcode)::text)))
     LEFT JOIN public.vendor v ON (((v.cvencode)::text = (h.cvencode)::text)))
     LEFT JOIN public.rd_style rd ON (((rd.crdcode)::text = (h.crdcode)::text)))
     LEFT JOIN public.person pe ON (((pe.cpersoncode)::text = (h.cpersoncode)::text)));


--
-- Name: recordoutsq; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.recordoutsq AS
 SELECT b.autoid,
    b.id,
    b.irowno,
    b.cinvcode,
    i.cinvaddcode,
    i.cinvname,
    i.cinvstd,
    mu.ccomunitname AS cinvm_unit,
    b.cassunit,
    au.ccomunitname AS cinva_unit,
    b.citemcname,
    b.innum,
    b.inum,
    b.iinvexchrate,
    b.inquantity,
    b.iquantity,
    b.cinvouchcode,
    b.cinvouchtype,
    b.cvouchcode,
    b.coutvouchtype,
    b.coutvouchid,
    b.cbvencode,
    bv.cvenname,
    b.iunitcost,
    b.iprice,
    b.comcode,
    b.iopseq,
    b.copdesc,
    b.cmocode,
    b.imoseq,
    b.invcode,
    pi.cinvname AS invname,
    b.cbatch,
    b.dmadedate,
    b.cmassunit,
    b.imassdate,
    b.dvdate,
    b.cfree1,
    b.cfree2,
    b.cfree3,
    b.cfree4,
    b.cfree5,
    b.cfree6,
    b.cfree7,
    b.cfree8,
    b.cfree9,
    b.cfree10,
    b.cwhpersoncode,
    wp.cpersonname AS cwhpersonname,
    b.cdefine22,
    b.cdefine23,
    b.cdefine24,
    b.cdefine25,
    b.cdefine26,
    b.cdefine27,
    b.cdefine28,
    b.cdefine29,
    b.cdefine30,
    b.cdefine31,
    b.cdefine32,
    b.cdefine33,
    b.cdefine34,
    b.cdefine35,
    b.cdefine36,
    b.cdefine37,
    i.cinvdefine1,
    i.cinvdefine2,
    i.cinvdefine3,
    i.cinvdefine4,
    i.cinvdefine5,
    i.cinvdefine6,
    i.cinvdefine7,
    i.cinvdefine8,
    i.cinvdefine9,
    i.cinvdefine10,
    i.cinvdefine11,
    i.cinvdefine12,
    i.cinvdefine13,
    i.cinvdefine14,
    i.cinvdefine15,
    i.cinvdefine16,
    b.cmworkcentercode,
    b.cmworkcenter,
    b.cmolotcode,
    b.cvmivencode,
    vv.cvenname AS cvmivenname,
    b.impoids,
    b.iomomid,
    b.iomodid,
    b.csourcemocode,
    b.isourcemodetailsid,
    b.isotype,
    b.isodid,
    b.csocode,
    b.isoseq,
    b.iorderdid,
    b.iordercode,
    b.iorderseq,
    b.iordertype,
    b.cbatchproperty1,
    b.cbatchproperty2,
    b.cbatchproperty3,
    b.cbatchproperty4,
    b.cbatchproperty5,
    b.cbatchproperty6,
    b.cbatchproperty7,
    b.cbatchproperty8,
    b.cbatchproperty9,
    b.cbatchproperty10,
    b.iexpiratdatecalcu,
    b.cexpirationdate,
    b.dexpirationdate,
    b.crejectcode,
    b.ipesotype,
    b.ipesodid,
    b.cpesocode,
    b.ipesoseq,
    b.cplanlotcode,
    b.corkots,
    b.cbsysbarcode
   FROM (((((((public.rdrecords11 b
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (b.cinvcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)))
     LEFT JOIN public.computationunit au ON (((au.ccomunitcode)::text = (b.cassunit)::text)))
     LEFT JOIN public.vendor bv ON (((bv.cvencode)::text = (b.cbvencode)::text)))
     LEFT JOIN public.vendor vv ON (((vv.cvencode)::text = (b.cvmivencode)::text)))
     LEFT JOIN public.person wp ON (((wp.cpersoncode)::text = (b.cwhpersoncode)::text)))
     LEFT JOIN public.inventory pi ON (((pi.cinvcode)::text = (b.invcode)::text)));


--
-- Name: saletype; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.saletype (
    cstcode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cstname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE saletype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.saletype IS 'SaleType';


--
-- Name: COLUMN saletype.cstcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.saletype.cstcode IS 'cSTCode';


--
-- Name: COLUMN saletype.cstname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.saletype.cstname IS 'cSTName';


--
-- Name: settlestyle; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.settlestyle (
    csscode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cssname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE settlestyle; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.settlestyle IS 'SettleStyle';


--
-- Name: COLUMN settlestyle.csscode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.settlestyle.csscode IS 'cSSCode';


--
-- Name: COLUMN settlestyle.cssname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.settlestyle.cssname IS 'cSSName';


--
-- Name: sfc_workcenter; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.sfc_workcenter (
    wcid integer NOT NULL,
    wccode character varying(20) NOT NULL COLLATE public.ws_nocase,
    description character varying(255) COLLATE public.ws_nocase,
    deptcode character varying(12) COLLATE public.ws_nocase
);


--
-- Name: COLUMN sfc_workcenter.wcid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.sfc_workcenter.wcid IS 'WcId';


--
-- Name: COLUMN sfc_workcenter.wccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.sfc_workcenter.wccode IS 'WcCode';


--
-- Name: COLUMN sfc_workcenter.description; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.sfc_workcenter.description IS 'Description';


--
-- Name: COLUMN sfc_workcenter.deptcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.sfc_workcenter.deptcode IS 'DeptCode';


--
-- Name: sfc_workcenter_wcid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.sfc_workcenter ALTER COLUMN wcid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.sfc_workcenter_wcid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: shippingchoice; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.shippingchoice (
    csccode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cscname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE shippingchoice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.shippingchoice IS 'ShippingChoice';


--
-- Name: COLUMN shippingchoice.csccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.shippingchoice.csccode IS 'cSCCode';


--
-- Name: COLUMN shippingchoice.cscname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.shippingchoice.cscname IS 'cSCName';


--
-- Name: so_sodetails; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.so_sodetails (
    isosid integer NOT NULL,
    id integer NOT NULL,
    csocode character varying(30) COLLATE public.ws_nocase,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    iquantity numeric(28,6),
    inum numeric(28,6),
    ifhquantity numeric(28,6) DEFAULT 0,
    dpredate timestamp(3) without time zone,
    idemandtype smallint,
    cdemandcode character varying(40) COLLATE public.ws_nocase,
    cparentcode character varying(30) COLLATE public.ws_nocase,
    cscloser character varying(20) COLLATE public.ws_nocase,
    cfactorycode character varying(20) COLLATE public.ws_nocase
);


--
-- Name: TABLE so_sodetails; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.so_sodetails IS 'SO_SODetails';


--
-- Name: COLUMN so_sodetails.isosid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.isosid IS 'iSOsID';


--
-- Name: COLUMN so_sodetails.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.id IS 'ID';


--
-- Name: COLUMN so_sodetails.csocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.csocode IS 'cSOCode';


--
-- Name: COLUMN so_sodetails.irowno; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.irowno IS 'iRowNo';


--
-- Name: COLUMN so_sodetails.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cinvcode IS 'cInvCode';


--
-- Name: COLUMN so_sodetails.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree1 IS 'cFree1';


--
-- Name: COLUMN so_sodetails.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree2 IS 'cFree2';


--
-- Name: COLUMN so_sodetails.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree3 IS 'cFree3';


--
-- Name: COLUMN so_sodetails.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree4 IS 'cFree4';


--
-- Name: COLUMN so_sodetails.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree5 IS 'cFree5';


--
-- Name: COLUMN so_sodetails.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree6 IS 'cFree6';


--
-- Name: COLUMN so_sodetails.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree7 IS 'cFree7';


--
-- Name: COLUMN so_sodetails.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree8 IS 'cFree8';


--
-- Name: COLUMN so_sodetails.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree9 IS 'cFree9';


--
-- Name: COLUMN so_sodetails.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cfree10 IS 'cFree10';


--
-- Name: COLUMN so_sodetails.iquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.iquantity IS 'iQuantity';


--
-- Name: COLUMN so_sodetails.inum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.inum IS 'iNum';


--
-- Name: COLUMN so_sodetails.ifhquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.ifhquantity IS 'iFHQuantity';


--
-- Name: COLUMN so_sodetails.dpredate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.dpredate IS 'dPreDate';


--
-- Name: COLUMN so_sodetails.cscloser; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.so_sodetails.cscloser IS 'cSCloser';


--
-- Name: so_sodetails_isosid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.so_sodetails ALTER COLUMN isosid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.so_sodetails_isosid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: tblselvtid; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tblselvtid (
    loginuser character varying(50) NOT NULL COLLATE public.ws_nocase,
    flag character varying(1) NOT NULL COLLATE public.ws_nocase,
    igroup character varying(8) COLLATE public.ws_nocase,
    vt_id character varying(20) COLLATE public.ws_nocase
);


--
-- Name: TABLE tblselvtid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.tblselvtid IS 'Tblselvtid';


--
-- Name: COLUMN tblselvtid.igroup; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.tblselvtid.igroup IS 'iGroup';


--
-- Name: transvouchs; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.transvouchs (
    autoid integer NOT NULL,
    id integer NOT NULL,
    irowno integer,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cfree1 character varying(20) COLLATE public.ws_nocase,
    cfree2 character varying(20) COLLATE public.ws_nocase,
    cfree3 character varying(20) COLLATE public.ws_nocase,
    cfree4 character varying(20) COLLATE public.ws_nocase,
    cfree5 character varying(20) COLLATE public.ws_nocase,
    cfree6 character varying(20) COLLATE public.ws_nocase,
    cfree7 character varying(20) COLLATE public.ws_nocase,
    cfree8 character varying(20) COLLATE public.ws_nocase,
    cfree9 character varying(20) COLLATE public.ws_nocase,
    cfree10 character varying(20) COLLATE public.ws_nocase,
    cassunit character varying(35) COLLATE public.ws_nocase,
    itvnum numeric(28,6),
    iinvexchrate numeric(28,6),
    itvquantity numeric(28,6),
    itvacost numeric(28,6),
    itvaprice numeric(28,6),
    ctvbatch character varying(60) COLLATE public.ws_nocase,
    dmadedate timestamp(3) without time zone,
    cmassunit character varying(4) COLLATE public.ws_nocase,
    imassdate integer,
    ddisdate timestamp(3) without time zone,
    iexpiratdatecalcu smallint,
    cexpirationdate character varying(10) COLLATE public.ws_nocase,
    dexpirationdate timestamp(3) without time zone,
    cbatchproperty1 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty2 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty3 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty4 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty5 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty6 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty7 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty8 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty9 character varying(120) COLLATE public.ws_nocase,
    cbatchproperty10 character varying(120) COLLATE public.ws_nocase,
    cinvouchcode character varying(30) COLLATE public.ws_nocase,
    cinvouchtype character varying(2) COLLATE public.ws_nocase,
    rdsid integer,
    cbvencode character varying(20) COLLATE public.ws_nocase,
    cvmivencode character varying(20) COLLATE public.ws_nocase,
    issotype smallint,
    issodid character varying(40) COLLATE public.ws_nocase,
    csocode character varying(30) COLLATE public.ws_nocase,
    isoseq integer,
    idsotype smallint,
    idsodid character varying(40) COLLATE public.ws_nocase,
    cdsocode character varying(30) COLLATE public.ws_nocase,
    iorderseq integer,
    cmolotcode character varying(60) COLLATE public.ws_nocase,
    cmocode character varying(30) COLLATE public.ws_nocase,
    imoseq integer,
    comcode character varying(30) COLLATE public.ws_nocase,
    invcode character varying(60) COLLATE public.ws_nocase,
    imoids integer,
    iomids integer,
    corkots character varying(40) COLLATE public.ws_nocase,
    cbsysbarcode character varying(200) COLLATE public.ws_nocase
);


--
-- Name: TABLE transvouchs; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.transvouchs IS 'TransVouchs';


--
-- Name: COLUMN transvouchs.autoid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.autoid IS 'autoID';


--
-- Name: COLUMN transvouchs.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.id IS 'ID';


--
-- Name: COLUMN transvouchs.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cinvcode IS 'cInvCode';


--
-- Name: COLUMN transvouchs.cfree1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree1 IS 'cFree1';


--
-- Name: COLUMN transvouchs.cfree2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree2 IS 'cFree2';


--
-- Name: COLUMN transvouchs.cfree3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree3 IS 'cFree3';


--
-- Name: COLUMN transvouchs.cfree4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree4 IS 'cFree4';


--
-- Name: COLUMN transvouchs.cfree5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree5 IS 'cFree5';


--
-- Name: COLUMN transvouchs.cfree6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree6 IS 'cFree6';


--
-- Name: COLUMN transvouchs.cfree7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree7 IS 'cFree7';


--
-- Name: COLUMN transvouchs.cfree8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree8 IS 'cFree8';


--
-- Name: COLUMN transvouchs.cfree9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree9 IS 'cFree9';


--
-- Name: COLUMN transvouchs.cfree10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cfree10 IS 'cFree10';


--
-- Name: COLUMN transvouchs.cassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cassunit IS 'cAssUnit';


--
-- Name: COLUMN transvouchs.itvnum; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.itvnum IS 'iTVNum';


--
-- Name: COLUMN transvouchs.itvquantity; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.itvquantity IS 'iTVQuantity';


--
-- Name: COLUMN transvouchs.itvacost; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.itvacost IS 'iTVACost';


--
-- Name: COLUMN transvouchs.itvaprice; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.itvaprice IS 'iTVAPrice';


--
-- Name: COLUMN transvouchs.ctvbatch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.ctvbatch IS 'cTVBatch';


--
-- Name: COLUMN transvouchs.dmadedate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.dmadedate IS 'dMadeDate';


--
-- Name: COLUMN transvouchs.cmassunit; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cmassunit IS 'cMassUnit';


--
-- Name: COLUMN transvouchs.imassdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.imassdate IS 'iMassDate';


--
-- Name: COLUMN transvouchs.ddisdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.ddisdate IS 'dDisDate';


--
-- Name: COLUMN transvouchs.iexpiratdatecalcu; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.iexpiratdatecalcu IS 'iExpiratDateCalcu';


--
-- Name: COLUMN transvouchs.cexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cexpirationdate IS 'cExpirationDate';


--
-- Name: COLUMN transvouchs.dexpirationdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.dexpirationdate IS 'dExpirationDate';


--
-- Name: COLUMN transvouchs.cbatchproperty1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty1 IS 'cBatchProperty1';


--
-- Name: COLUMN transvouchs.cbatchproperty2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty2 IS 'cBatchProperty2';


--
-- Name: COLUMN transvouchs.cbatchproperty3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty3 IS 'cBatchProperty3';


--
-- Name: COLUMN transvouchs.cbatchproperty4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty4 IS 'cBatchProperty4';


--
-- Name: COLUMN transvouchs.cbatchproperty5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty5 IS 'cBatchProperty5';


--
-- Name: COLUMN transvouchs.cbatchproperty6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty6 IS 'cBatchProperty6';


--
-- Name: COLUMN transvouchs.cbatchproperty7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty7 IS 'cBatchProperty7';


--
-- Name: COLUMN transvouchs.cbatchproperty8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty8 IS 'cBatchProperty8';


--
-- Name: COLUMN transvouchs.cbatchproperty9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty9 IS 'cBatchProperty9';


--
-- Name: COLUMN transvouchs.cbatchproperty10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbatchproperty10 IS 'cBatchProperty10';


--
-- Name: COLUMN transvouchs.cinvouchcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cinvouchcode IS 'cInVouchCode';


--
-- Name: COLUMN transvouchs.cinvouchtype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cinvouchtype IS 'cInVouchType';


--
-- Name: COLUMN transvouchs.rdsid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.rdsid IS 'rdsID';


--
-- Name: COLUMN transvouchs.cbvencode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cbvencode IS 'cBVenCode';


--
-- Name: COLUMN transvouchs.cmolotcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cmolotcode IS 'cMoLotCode';


--
-- Name: COLUMN transvouchs.cmocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouchs.cmocode IS 'cMoCode';


--
-- Name: transd; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.transd AS
 SELECT b.autoid,
    b.id,
    b.irowno,
    b.cinvcode,
    i.cinvaddcode,
    i.cinvname,
    i.cinvstd,
    mu.ccomunitname AS cinvm_unit,
    b.cassunit,
    au.ccomunitname AS cinva_unit,
    b.itvnum,
    b.iinvexchrate,
    b.itvquantity,
    b.itvacost,
    b.itvaprice,
    b.ctvbatch,
    b.dmadedate,
    b.cmassunit,
    b.imassdate,
    b.ddisdate,
    b.cinvouchcode,
    b.cinvouchtype,
    b.rdsid,
    b.cbvencode,
    bv.cvenname,
    b.cvmivencode,
    vv.cvenname AS cvmivenname,
    b.issotype,
    b.issodid,
    b.csocode,
    b.idsotype,
    b.idsodid,
    b.cdsocode,
    b.cfree1,
    b.cfree2,
    b.cfree3,
    b.cfree4,
    b.cfree5,
    b.cfree6,
    b.cfree7,
    b.cfree8,
    b.cfree9,
    b.cfree10,
    i.cinvdefine1,
    i.cinvdefine2,
    i.cinvdefine3,
    i.cinvdefine4,
    i.cinvdefine5,
    i.cinvdefine6,
    i.cinvdefine7,
    i.cinvdefine8,
    i.cinvdefine9,
    i.cinvdefine10,
    i.cinvdefine11,
    i.cinvdefine12,
    i.cinvdefine13,
    i.cinvdefine14,
    i.cinvdefine15,
    i.cinvdefine16,
    b.cbatchproperty1,
    b.cbatchproperty2,
    b.cbatchproperty3,
    b.cbatchproperty4,
    b.cbatchproperty5,
    b.cbatchproperty6,
    b.cbatchproperty7,
    b.cbatchproperty8,
    b.cbatchproperty9,
    b.cbatchproperty10,
    b.cmolotcode,
    b.iexpiratdatecalcu,
    b.cexpirationdate,
    b.dexpirationdate,
    b.isoseq,
    b.iorderseq,
    b.cmocode,
    b.imoseq,
    b.comcode,
    b.invcode,
    pi.cinvname AS invname,
    b.imoids,
    b.iomids,
    b.corkots,
    b.cbsysbarcode
   FROM ((((((public.transvouchs b
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (b.cinvcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)))
     LEFT JOIN public.computationunit au ON (((au.ccomunitcode)::text = (b.cassunit)::text)))
     LEFT JOIN public.vendor bv ON (((bv.cvencode)::text = (b.cbvencode)::text)))
     LEFT JOIN public.vendor vv ON (((vv.cvencode)::text = (b.cvmivencode)::text)))
     LEFT JOIN public.inventory pi ON (((pi.cinvcode)::text = (b.invcode)::text)));


--
-- Name: transvouch; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.transvouch (
    id integer NOT NULL,
    ctvcode character varying(30) COLLATE public.ws_nocase,
    dtvdate timestamp(3) without time zone,
    cowhcode character varying(10) COLLATE public.ws_nocase,
    ciwhcode character varying(10) COLLATE public.ws_nocase,
    codepcode character varying(12) COLLATE public.ws_nocase,
    cidepcode character varying(12) COLLATE public.ws_nocase,
    cordcode character varying(5) COLLATE public.ws_nocase,
    cirdcode character varying(5) COLLATE public.ws_nocase,
    cpersoncode character varying(20) COLLATE public.ws_nocase,
    itransflag character varying(10) DEFAULT '正向'::text COLLATE public.ws_nocase,
    cordertype character varying(20) COLLATE public.ws_nocase,
    csource character varying(20) COLLATE public.ws_nocase,
    cpspcode character varying(60) COLLATE public.ws_nocase,
    cmpocode character varying(30) COLLATE public.ws_nocase,
    cmaker character varying(20) COLLATE public.ws_nocase,
    cverifyperson character varying(20) COLLATE public.ws_nocase,
    dverifydate timestamp(3) without time zone,
    ctvmemo character varying(255) COLLATE public.ws_nocase,
    vt_id integer,
    csysbarcode character varying(200) COLLATE public.ws_nocase,
    cdefine1 character varying(20) COLLATE public.ws_nocase,
    cdefine2 character varying(20) COLLATE public.ws_nocase,
    cdefine3 character varying(20) COLLATE public.ws_nocase,
    cdefine4 timestamp(3) without time zone,
    cdefine5 integer,
    cdefine6 timestamp(3) without time zone,
    cdefine7 double precision,
    cdefine8 character varying(20) COLLATE public.ws_nocase,
    cdefine9 character varying(20) COLLATE public.ws_nocase,
    cdefine10 character varying(60) COLLATE public.ws_nocase,
    cdefine11 character varying(120) COLLATE public.ws_nocase,
    cdefine12 character varying(120) COLLATE public.ws_nocase,
    cdefine13 character varying(120) COLLATE public.ws_nocase,
    cdefine14 character varying(120) COLLATE public.ws_nocase,
    cdefine15 integer,
    cdefine16 double precision
);


--
-- Name: TABLE transvouch; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.transvouch IS 'TransVouch';


--
-- Name: COLUMN transvouch.id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.id IS 'ID';


--
-- Name: COLUMN transvouch.ctvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.ctvcode IS 'cTVCode';


--
-- Name: COLUMN transvouch.dtvdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.dtvdate IS 'dTVDate';


--
-- Name: COLUMN transvouch.cowhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cowhcode IS 'cOWhCode';


--
-- Name: COLUMN transvouch.ciwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.ciwhcode IS 'cIWhCode';


--
-- Name: COLUMN transvouch.codepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.codepcode IS 'cODepCode';


--
-- Name: COLUMN transvouch.cidepcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cidepcode IS 'cIDepCode';


--
-- Name: COLUMN transvouch.cordcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cordcode IS 'cORdCode';


--
-- Name: COLUMN transvouch.cirdcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cirdcode IS 'cIRdCode';


--
-- Name: COLUMN transvouch.cpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cpersoncode IS 'cPersonCode';


--
-- Name: COLUMN transvouch.itransflag; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.itransflag IS 'iTransFlag';


--
-- Name: COLUMN transvouch.cordertype; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cordertype IS 'cOrderType';


--
-- Name: COLUMN transvouch.csource; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.csource IS 'cSource';


--
-- Name: COLUMN transvouch.cpspcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cpspcode IS 'cPSPCode';


--
-- Name: COLUMN transvouch.cmpocode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cmpocode IS 'cMPoCode';


--
-- Name: COLUMN transvouch.cmaker; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cmaker IS 'cMaker';


--
-- Name: COLUMN transvouch.cverifyperson; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cverifyperson IS 'cVerifyPerson';


--
-- Name: COLUMN transvouch.dverifydate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.dverifydate IS 'dVerifyDate';


--
-- Name: COLUMN transvouch.ctvmemo; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.ctvmemo IS 'cTVMemo';


--
-- Name: COLUMN transvouch.vt_id; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.vt_id IS 'VT_ID';


--
-- Name: COLUMN transvouch.cdefine1; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine1 IS 'cDefine1';


--
-- Name: COLUMN transvouch.cdefine2; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine2 IS 'cDefine2';


--
-- Name: COLUMN transvouch.cdefine3; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine3 IS 'cDefine3';


--
-- Name: COLUMN transvouch.cdefine4; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine4 IS 'cDefine4';


--
-- Name: COLUMN transvouch.cdefine5; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine5 IS 'cDefine5';


--
-- Name: COLUMN transvouch.cdefine6; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine6 IS 'cDefine6';


--
-- Name: COLUMN transvouch.cdefine7; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine7 IS 'cDefine7';


--
-- Name: COLUMN transvouch.cdefine8; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine8 IS 'cDefine8';


--
-- Name: COLUMN transvouch.cdefine9; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine9 IS 'cDefine9';


--
-- Name: COLUMN transvouch.cdefine10; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine10 IS 'cDefine10';


--
-- Name: COLUMN transvouch.cdefine11; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine11 IS 'cDefine11';


--
-- Name: COLUMN transvouch.cdefine12; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine12 IS 'cDefine12';


--
-- Name: COLUMN transvouch.cdefine13; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine13 IS 'cDefine13';


--
-- Name: COLUMN transvouch.cdefine14; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine14 IS 'cDefine14';


--
-- Name: COLUMN transvouch.cdefine15; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine15 IS 'cDefine15';


--
-- Name: COLUMN transvouch.cdefine16; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.transvouch.cdefine16 IS 'cDefine16';


--
-- Name: transm; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.transm AS
 SELECT h.id,
    h.ctvcode,
    h.dtvdate,
    h.itransflag,
    h.cidepcode,
    dep.cdepname,
    h.cordcode,
    ro.crdname AS crdname_1,
    h.cirdcode,
    ri.crdname,
    h.ciwhcode,
    wi.cwhname AS cwhname_1,
    h.cowhcode,
    wo.cwhname,
    h.cpersoncode,
    h.cmaker,
    h.cverifyperson,
    h.cordertype,
    h.csource,
    h.vt_id,
    h.cpspcode,
    h.cmpocode,
    h.ctvmemo,
    h.cdefine1,
    h.cdefine2,
    h.cdefine3,
    h.cdefine4,
    h.cdefine5,
    h.cdefine6,
    h.cdefine7,
    h.cdefine8,
    h.cdefine9,
    h.cdefine10,
    h.cdefine11,
    h.cdefine12,
    h.cdefine13,
    h.cdefine14,
    h.cdefine15,
    h.cdefine16,
    h.csysbarcode
   FROM (((((public.transvouch h
     LEFT JOIN public.department dep ON (((dep.cdepcode)::text = (h.cidepcode)::text)))
     LEFT JOIN public.rd_style ro ON (((ro.crdcode)::text = (h.cordcode)::text)))
     LEFT JOIN public.rd_style ri ON (((ri.crdcode)::text = (h.cirdcode)::text)))
     LEFT JOIN public.warehouse wi ON (((wi.cwhcode)::text = (h.ciwhcode)::text)))
     LEFT JOIN public.warehouse wo ON (((wo.cwhcode)::text = (h.cowhcode)::text)));


--
-- Name: transvouch_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.transvouch ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.transvouch_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: transvouchs_autoid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.transvouchs ALTER COLUMN autoid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.transvouchs_autoid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: userdef; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.userdef (
    cid integer NOT NULL,
    cclass character varying(20) NOT NULL COLLATE public.ws_nocase,
    citem character varying(20) NOT NULL COLLATE public.ws_nocase,
    citemname character varying(255) COLLATE public.ws_nocase,
    citemlang character varying(255) COLLATE public.ws_nocase,
    cdicdbname character varying(60) COLLATE public.ws_nocase,
    idecimaldigits smallint,
    barchive public."bit" DEFAULT 0
);


--
-- Name: TABLE userdef; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.userdef IS 'UserDef';


--
-- Name: COLUMN userdef.cid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.userdef.cid IS 'cID';


--
-- Name: COLUMN userdef.cclass; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.userdef.cclass IS 'cClass';


--
-- Name: COLUMN userdef.citem; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.userdef.citem IS 'cItem';


--
-- Name: COLUMN userdef.citemname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.userdef.citemname IS 'cItemName';


--
-- Name: userdefine; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.userdefine (
    cid integer NOT NULL,
    cvalue character varying(120) NOT NULL COLLATE public.ws_nocase,
    calias character varying(120) COLLATE public.ws_nocase
);


--
-- Name: TABLE userdefine; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.userdefine IS 'UserDefine';


--
-- Name: COLUMN userdefine.cid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.userdefine.cid IS 'cId';


--
-- Name: COLUMN userdefine.cvalue; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.userdefine.cvalue IS 'cValue';


--
-- Name: COLUMN userdefine.calias; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.userdefine.calias IS 'cAlias';


--
-- Name: v_currentstock; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.v_currentstock AS
 SELECT cs.autoid,
    cs.itemid,
    cs.cwhcode,
    cs.cinvcode,
    cs.cfree1,
    cs.cfree2,
    cs.cfree3,
    cs.cfree4,
    cs.cfree5,
    cs.cfree6,
    cs.cfree7,
    cs.cfree8,
    cs.cfree9,
    cs.cfree10,
    cs.cbatch,
    cs.cvmivencode,
    cs.isotype,
    cs.isodid,
    cs.csocode,
    cs.isoseq,
    cs.iquantity,
    cs.inum,
    cs.ipeqty,
    cs.ipenum,
    cs.dvdate,
    cs.dmdate,
    COALESCE(cs.cmassunit, i.cmassunit) AS cmassunit,
    COALESCE(cs.imassdate, i.imassdate) AS imassdate,
    COALESCE(cs.iexpiratdatecalcu, s.iexpiratdatecalcu) AS iexpiratdatecalcu,
    cs.cexpirationdate,
    cs.dexpirationdate,
    cs.cbatchproperty1,
    cs.cbatchproperty2,
    cs.cbatchproperty3,
    cs.cbatchproperty4,
    cs.cbatchproperty5,
    cs.cbatchproperty6,
    cs.cbatchproperty7,
    cs.cbatchproperty8,
    cs.cbatchproperty9,
    cs.cbatchproperty10
   FROM ((public.currentstock cs
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (cs.cinvcode)::text)))
     LEFT JOIN public.inventory_sub s ON (((s.cinvsubcode)::text = (cs.cinvcode)::text)));


--
-- Name: v_left_fl; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.v_left_fl AS
 SELECT s.userid,
    s.id,
    s.qty_cksl,
    s.qty_ckjs,
    s.qty_sub,
    s.js_sub,
    s.allocateid,
    s.momaterialsid,
    s.modid,
    s.modetailsid,
    s.cmocode,
    s.imoseq,
    s.cinvcode,
    i.cinvname,
    i.cinvstd,
    i.cinvaddcode,
    mu.ccomunitname AS cinvm_unit,
    s.cassunit,
    au.ccomunitname AS cinva_unit,
    s.iinvexchrate,
    s.igrouptype,
    s.cfree1,
    s.cfree2,
    s.cfree3,
    s.cfree4,
    s.cfree5,
    s.cfree6,
    s.cfree7,
    s.cfree8,
    s.cfree9,
    s.cfree10,
    s.cbatch,
    s.cwhcode,
    w.cwhname,
    s.cdepcode,
    dep.cdepname,
    s.iopseq,
    s.copdesc,
    s.iquantity,
    s.isendqty,
    s.drequireddate,
    s.isotype,
    s.isodid,
    s.isocode,
    s.isoseq
   FROM (((((public.materialout_subtable_stock s
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (s.cinvcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)))
     LEFT JOIN public.computationunit au ON (((au.ccomunitcode)::text = (s.cassunit)::text)))
     LEFT JOIN public.warehouse w ON (((w.cwhcode)::text = (s.cwhcode)::text)))
     LEFT JOIN public.department dep ON (((dep.cdepcode)::text = (s.cdepcode)::text)));


--
-- Name: v_mom_moallocate; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.v_mom_moallocate AS
 SELECT a.allocateid,
    a.modid,
    a.invcode,
    i.cinvname AS invname,
    a.opseq,
    a.opdesc AS opdecs,
    dep.cdepname AS deptname,
    a.deptcode AS dept,
    a.whcode,
    w.cwhname AS whname,
    a.demdate,
    a.procostflag,
    a.free1,
    a.free2,
    a.free3,
    a.free4,
    a.free5,
    a.free6,
    a.free7,
    a.free8,
    a.free9,
    a.free10,
    a.componentid,
    a.sotype,
    a.sodid,
    a.soseq,
    a.socode,
    a.fvflag,
    public.ws_to_decimal(public.ws_round_scale(public.ws_div(COALESCE(a.baseqtyn, (0)::numeric), public.ws_nullif(a.baseqtyd, (0)::numeric), 0), 10), 28, 6) AS bomqty,
    a.byproductflag,
    a.qty,
    a.issqty,
    d.factorycode
   FROM ((((public.mom_moallocate a
     JOIN public.mom_orderdetail d ON ((d.modid = a.modid)))
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (a.invcode)::text)))
     LEFT JOIN public.department dep ON (((dep.cdepcode)::text = (a.deptcode)::text)))
     LEFT JOIN public.warehouse w ON (((w.cwhcode)::text = (a.whcode)::text)));


--
-- Name: v_right_fl; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.v_right_fl AS
 SELECT c.userid,
    c.id,
    c.leftid,
    c.autoid,
    c.dsource,
    c.cinvcode,
    i.cinvname,
    i.cinvstd,
    i.cinvaddcode,
    mu.ccomunitname AS cinvm_unit,
    c.favaquantity,
    c.qty_kyjs,
    c.qty_yzsl,
    c.qty_yzjs,
    c.qty_cksl,
    c.qty_ckjs,
    c.demrate,
    c.cwhcode,
    w.cwhname,
    c.cbatch,
    c.cfree1,
    c.cfree2,
    c.cfree3,
    c.cfree4,
    c.cfree5,
    c.cfree6,
    c.cfree7,
    c.cfree8,
    c.cfree9,
    c.cfree10,
    c.cvmivencode,
    vv.cvenname AS cvmivenname,
    c.cbvencode,
    bv.cvenname,
    c.dmdate,
    c.dvdate,
    c.imassdate,
        CASE
            WHEN (c.cmassunit = 1) THEN '年'::text
            WHEN (c.cmassunit = 2) THEN '月'::text
            WHEN (c.cmassunit = 3) THEN '日'::text
            ELSE NULL::text
        END AS cmassunit,
    c.iexpiratdatecalcu,
    c.cexpirationdate,
    c.dexpirationdate,
    c.cbatchproperty1,
    c.cbatchproperty2,
    c.cbatchproperty3,
    c.cbatchproperty4,
    c.cbatchproperty5,
    c.cbatchproperty6,
    c.cbatchproperty7,
    c.cbatchproperty8,
    c.cbatchproperty9,
    c.cbatchproperty10,
    c.isotype,
    c.isodid,
    c.csocode,
    c.isoseq,
    c.cinvouchcode,
    c.cinvouchtype,
    c.cvouchcode,
    c.dinvouchdate
   FROM (((((public.materialout_current c
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (c.cinvcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)))
     LEFT JOIN public.warehouse w ON (((w.cwhcode)::text = (c.cwhcode)::text)))
     LEFT JOIN public.vendor vv ON (((vv.cvencode)::text = (c.cvmivencode)::text)))
     LEFT JOIN public.vendor bv ON (((bv.cvencode)::text = (c.cbvencode)::text)));


--
-- Name: v_st_moallocate; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.v_st_moallocate AS
 SELECT a.allocateid,
    a.modid,
    a.invcode,
    i.cinvname AS invname,
    i.cinvstd AS invstd,
    i.cinvaddcode AS invaddcode,
    a.free1,
    a.free2,
    a.free3,
    a.free4,
    a.free5,
    a.free6,
    a.free7,
    a.free8,
    a.free9,
    a.free10,
    i.cinvdefine1 AS invdefine1,
    i.cinvdefine2 AS invdefine2,
    i.cinvdefine3 AS invdefine3,
    i.cinvdefine4 AS invdefine4,
    i.cinvdefine5 AS invdefine5,
    i.cinvdefine6 AS invdefine6,
    i.cinvdefine7 AS invdefine7,
    i.cinvdefine8 AS invdefine8,
    i.cinvdefine9 AS invdefine9,
    i.cinvdefine10 AS invdefine10,
    i.cinvdefine11 AS invdefine11,
    i.cinvdefine12 AS invdefine12,
    i.cinvdefine13 AS invdefine13,
    i.cinvdefine14 AS invdefine14,
    i.cinvdefine15 AS invdefine15,
    i.cinvdefine16 AS invdefine16,
    mu.ccomunitname AS unitname,
    a.qty,
    a.issqty,
    a.replenishqty,
    i.csrpolicy,
    a.kots
   FROM ((public.mom_moallocate a
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (a.invcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)));


--
-- Name: v_st_moallocate_fl; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.v_st_moallocate_fl AS
 SELECT public.ws_to_decimal(public.ws_round_scale((COALESCE(a.qty, (0)::numeric) - COALESCE(a.issqty, (0)::numeric)), 6), 28, 6) AS qty_xy,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(a.auxqty,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.issqty, (0)::numeric),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END), 9), 28, 6) AS qty_xyjs,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(a.qty, (0)::numeric) - COALESCE(a.issqty, (0)::numeric)), 6), 28, 6) AS qty_cksl,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(a.auxqty,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.issqty, (0)::numeric),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END), 9), 28, 6) AS qty_ckjs,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(a.qty, (0)::numeric) - COALESCE(a.issqty, (0)::numeric)), 6), 28, 6) AS qty_sub,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(a.auxqty,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.issqty, (0)::numeric),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END), 9), 28, 6) AS js_sub,
    a.soseq,
    a.sotype,
    a.sodid,
    a.socode,
    a.allocateid,
    a.modid,
    a.opseq,
    a.opdesc AS opdecs,
    a.componentid,
    a.invcode,
    i.cinvname AS invname,
    i.cinvstd AS invstd,
    i.cinvaddcode AS invaddcode,
    a.free1,
    a.free2,
    a.free3,
    a.free4,
    a.free5,
    a.free6,
    a.free7,
    a.free8,
    a.free9,
    a.free10,
    i.cinvdefine1 AS invdefine1,
    i.cinvdefine2 AS invdefine2,
    i.cinvdefine3 AS invdefine3,
    i.cinvdefine4 AS invdefine4,
    i.cinvdefine5 AS invdefine5,
    i.cinvdefine6 AS invdefine6,
    i.cinvdefine7 AS invdefine7,
    i.cinvdefine8 AS invdefine8,
    i.cinvdefine9 AS invdefine9,
    i.cinvdefine10 AS invdefine10,
    i.cinvdefine11 AS invdefine11,
    i.cinvdefine12 AS invdefine12,
    i.cinvdefine13 AS invdefine13,
    i.cinvdefine14 AS invdefine14,
    i.cinvdefine15 AS invdefine15,
    i.cinvdefine16 AS invdefine16,
    i.iid,
    i.csrpolicy AS policy,
    a.wcid,
    wc.wccode,
    wc.description AS wcname,
    a.deptcode AS dept,
    dep.cdepname AS deptname,
    i.ccomunitcode AS unitcode,
    mu.ccomunitname AS unitname,
    a.fvflag,
    a.byproductflag,
    a.qty,
    a.issqty,
    public.ws_to_decimal(public.ws_round_scale(public.ws_div(COALESCE(a.baseqtyn, (0)::numeric), public.ws_nullif(a.baseqtyd, (0)::numeric), 0), 10), 28, 6) AS bomqty,
    a.demdate,
    d.auditdate,
    a.whcode,
    w.cwhname AS whname,
    a.lotno,
    a.cbatchproperty1,
    a.cbatchproperty2,
    a.cbatchproperty3,
    a.cbatchproperty4,
    a.cbatchproperty5,
    a.cbatchproperty6,
    a.cbatchproperty7,
    a.cbatchproperty8,
    a.cbatchproperty9,
    a.cbatchproperty10,
    a.wiptype,
    a.kots,
    a.parentscrap,
    a.compscrap,
    a.baseqtyn,
    a.baseqtyd,
    a.auxunitcode,
    a.changerate,
    a.auxbaseqtyn,
    a.auxqty,
    a.replenishqty,
    a.define22,
    a.define23,
    a.define24,
    a.define25,
    a.define26,
    a.define27,
    a.define28,
    a.define29,
    a.define30,
    a.define31,
    a.define32,
    a.define33,
    a.define34,
    a.define35,
    a.define36,
    a.define37,
        CASE
            WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.auxunitcode, i.casscomunitcode)
            ELSE NULL::character varying
        END AS cassunit,
        CASE
            WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN au.ccomunitname
            ELSE NULL::character varying
        END AS cinva_unit,
        CASE
            WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
            ELSE NULL::numeric
        END AS iinvexchrate,
    public.ws_to_decimal(
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(a.auxqty,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END, 28, 6) AS itnum,
    i.igrouptype,
    public.ws_to_decimal(
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.issqty, (0)::numeric),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END, 28, 6) AS isnum,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(a.auxqty,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.issqty, (0)::numeric),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END), 9), 28, 6) AS iunnum,
    public.ws_to_decimal(public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric), public.ws_nullif(d.qty, (0)::numeric), 0), 10), 28, 6) AS qty_dwyl1,
    public.ws_to_decimal(
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric), public.ws_nullif(d.qty, (0)::numeric), 0), 10),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 6)
            ELSE (0)::numeric
        END, 28, 6) AS qty_dwyl2,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(a.qty, (0)::numeric) - COALESCE(a.issqty, (0)::numeric)), 6), 28, 6) AS isnqty,
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN a.soseq
            ELSE NULL::integer
        END AS isoseq,
    public.ws_to_int((
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN COALESCE((a.sotype)::integer, 0)
            ELSE 0
        END)::double precision, 'smallint'::text) AS isotype,
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN (COALESCE(a.sodid, (''::text)::character varying))::text
            ELSE ''::text
        END AS isodid,
        CASE
            WHEN ((rtrim((COALESCE(i.csrpolicy, (''::text)::character varying))::text) = ('LP'::text COLLATE public.ws_nocase)) AND (COALESCE((i.bspecialorder)::integer, 0) = 1)) THEN a.socode
            ELSE NULL::character varying
        END AS isocode,
    a.transqty AS ftransqty,
    public.ws_to_decimal(
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.transqty, (0)::numeric),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END, 28, 6) AS ftransnum,
    public.ws_to_decimal(public.ws_round_scale((
        CASE
            WHEN (i.igrouptype = 2) THEN COALESCE(a.auxqty,
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END)
            ELSE
            CASE
                WHEN (COALESCE(
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.qty, (0)::numeric),
                CASE
                    WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                    ELSE NULL::numeric
                END, 0), 10)
                ELSE (0)::numeric
            END
        END -
        CASE
            WHEN (COALESCE(
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, (0)::numeric) > (0)::numeric) THEN public.ws_round_scale(public.ws_div(COALESCE(a.transqty, (0)::numeric),
            CASE
                WHEN (i.igrouptype = ANY (ARRAY[1, 2])) THEN COALESCE(a.changerate, au.ichangrate)
                ELSE NULL::numeric
            END, 0), 10)
            ELSE (0)::numeric
        END), 9), 28, 6) AS funtransnum,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(a.qty, (0)::numeric) - COALESCE(a.transqty, (0)::numeric)), 6), 28, 6) AS funtransqty
   FROM (((((((public.mom_moallocate a
     JOIN public.mom_orderdetail d ON ((d.modid = a.modid)))
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (a.invcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)))
     LEFT JOIN public.computationunit au ON (((au.ccomunitcode)::text = rtrim((COALESCE(a.auxunitcode, i.casscomunitcode))::text))))
     LEFT JOIN public.sfc_workcenter wc ON ((wc.wcid = a.wcid)))
     LEFT JOIN public.department dep ON (((dep.cdepcode)::text = (a.deptcode)::text)))
     LEFT JOIN public.warehouse w ON (((w.cwhcode)::text = (a.whcode)::text)));


--
-- Name: v_st_mom_orderdetail_fl; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.v_st_mom_orderdetail_fl AS
 SELECT d.modid,
    d.moid,
    m.mocode,
    d.sortseq AS moseq,
    d.invcode,
    i.cinvname AS invname,
    i.cinvstd AS invstd,
    i.cinvaddcode AS invaddcode,
    i.ccomunitcode AS unitid,
    mu.ccomunitname AS unitcode,
    d.free1,
    d.free2,
    d.free3,
    d.free4,
    d.free5,
    d.free6,
    d.free7,
    d.free8,
    d.free9,
    d.free10,
    i.cinvdefine1 AS invdefine1,
    i.cinvdefine2 AS invdefine2,
    i.cinvdefine3 AS invdefine3,
    i.cinvdefine4 AS invdefine4,
    i.cinvdefine5 AS invdefine5,
    i.cinvdefine6 AS invdefine6,
    i.cinvdefine7 AS invdefine7,
    i.cinvdefine8 AS invdefine8,
    i.cinvdefine9 AS invdefine9,
    i.cinvdefine10 AS invdefine10,
    i.cinvdefine11 AS invdefine11,
    i.cinvdefine12 AS invdefine12,
    i.cinvdefine13 AS invdefine13,
    i.cinvdefine14 AS invdefine14,
    i.cinvdefine15 AS invdefine15,
    i.cinvdefine16 AS invdefine16,
    d.mdeptcode AS mdept,
    dep.cdepname AS deptname,
    d.whcode,
    w.cwhname AS whname,
    d.qty,
    d.qty AS impqty,
    d.qualifiedinqty,
    public.ws_to_decimal(public.ws_round_scale((COALESCE(d.qty, (0)::numeric) - COALESCE(d.qualifiedinqty, (0)::numeric)), 6), 28, 6) AS iqty,
    d.status,
    r.startdate,
    r.duedate,
    d.molotcode,
    d.lplancode,
    d.sotype,
    d.sodid,
    d.socode,
    d.soseq,
    d.closedate,
    m.createdate,
    m.define1,
    m.define2,
    m.define3,
    m.define4,
    m.define5,
    m.define6,
    m.define7,
    m.define8,
    m.define9,
    m.define10,
    m.define11,
    m.define12,
    m.define13,
    m.define14,
    m.define15,
    m.define16,
    ''::text AS selcol
   FROM ((((((public.mom_orderdetail d
     JOIN public.mom_order m ON ((m.moid = d.moid)))
     LEFT JOIN public.mom_morder r ON ((r.modid = d.modid)))
     LEFT JOIN public.inventory i ON (((i.cinvcode)::text = (d.invcode)::text)))
     LEFT JOIN public.computationunit mu ON (((mu.ccomunitcode)::text = (i.ccomunitcode)::text)))
     LEFT JOIN public.department dep ON (((dep.cdepcode)::text = (d.mdeptcode)::text)))
     LEFT JOIN public.warehouse w ON (((w.cwhcode)::text = (d.whcode)::text)));


--
-- Name: vendorclass; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendorclass (
    csccode character varying(20) NOT NULL COLLATE public.ws_nocase,
    cscname character varying(255) NOT NULL COLLATE public.ws_nocase
);


--
-- Name: TABLE vendorclass; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.vendorclass IS 'VendorClass';


--
-- Name: COLUMN vendorclass.csccode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vendorclass.csccode IS 'cSCCode';


--
-- Name: COLUMN vendorclass.cscname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vendorclass.cscname IS 'cSCName';


--
-- Name: vouchercoderule; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vouchercoderule (
    ccardnumber character varying(20) NOT NULL COLLATE public.ws_nocase,
    cprefix character varying(20) DEFAULT ''::text NOT NULL COLLATE public.ws_nocase,
    iseriallength smallint DEFAULT 4 NOT NULL
);


--
-- Name: TABLE vouchercoderule; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.vouchercoderule IS 'VoucherCodeRule';


--
-- Name: COLUMN vouchercoderule.ccardnumber; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchercoderule.ccardnumber IS 'cCardNumber';


--
-- Name: COLUMN vouchercoderule.cprefix; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchercoderule.cprefix IS 'cPrefix';


--
-- Name: COLUMN vouchercoderule.iseriallength; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchercoderule.iseriallength IS 'iSerialLength';


--
-- Name: vouchercodeseed; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vouchercodeseed (
    ccardnumber character varying(20) NOT NULL COLLATE public.ws_nocase,
    cprefix character varying(60) NOT NULL COLLATE public.ws_nocase,
    inextnumber integer NOT NULL
);


--
-- Name: TABLE vouchercodeseed; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.vouchercodeseed IS 'VoucherCodeSeed';


--
-- Name: COLUMN vouchercodeseed.ccardnumber; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchercodeseed.ccardnumber IS 'cCardNumber';


--
-- Name: COLUMN vouchercodeseed.cprefix; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchercodeseed.cprefix IS 'cPrefix';


--
-- Name: COLUMN vouchercodeseed.inextnumber; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchercodeseed.inextnumber IS 'iNextNumber';


--
-- Name: voucheritems; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.voucheritems (
    vt_id integer NOT NULL,
    iorder integer NOT NULL,
    cfieldname character varying(60) NOT NULL COLLATE public.ws_nocase,
    ccaption character varying(60) NOT NULL COLLATE public.ws_nocase,
    bdate public."bit" DEFAULT 0 NOT NULL,
    bref public."bit" DEFAULT 0 NOT NULL
);


--
-- Name: COLUMN voucheritems.iorder; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.voucheritems.iorder IS 'iOrder';


--
-- Name: COLUMN voucheritems.cfieldname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.voucheritems.cfieldname IS 'cFieldName';


--
-- Name: COLUMN voucheritems.ccaption; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.voucheritems.ccaption IS 'cCaption';


--
-- Name: COLUMN voucheritems.bdate; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.voucheritems.bdate IS 'bDate';


--
-- Name: COLUMN voucheritems.bref; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.voucheritems.bref IS 'bRef';


--
-- Name: vouchers; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vouchers (
    cardnumber character varying(20) NOT NULL COLLATE public.ws_nocase,
    cardname character varying(60) COLLATE public.ws_nocase,
    def_id integer
);


--
-- Name: vouchertemplates; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vouchertemplates (
    vt_id integer NOT NULL,
    vt_cardnumber character varying(20) NOT NULL COLLATE public.ws_nocase,
    vt_name character varying(60) COLLATE public.ws_nocase,
    vt_templatemode smallint DEFAULT 0 NOT NULL
);


--
-- Name: vouchrdcontrapose; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vouchrdcontrapose (
    cvbtid character varying(10) NOT NULL COLLATE public.ws_nocase,
    cvbtname character varying(60) COLLATE public.ws_nocase,
    cvrscode character varying(5) COLLATE public.ws_nocase,
    cvrrcode character varying(5) COLLATE public.ws_nocase
);


--
-- Name: TABLE vouchrdcontrapose; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.vouchrdcontrapose IS 'VouchRdContrapose';


--
-- Name: COLUMN vouchrdcontrapose.cvbtid; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchrdcontrapose.cvbtid IS 'cVBTID';


--
-- Name: COLUMN vouchrdcontrapose.cvbtname; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchrdcontrapose.cvbtname IS 'cVBTName';


--
-- Name: COLUMN vouchrdcontrapose.cvrscode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchrdcontrapose.cvrscode IS 'cVRSCode';


--
-- Name: COLUMN vouchrdcontrapose.cvrrcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.vouchrdcontrapose.cvrrcode IS 'cVRRCode';


--
-- Name: whinvcontrapose; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.whinvcontrapose (
    cwhcode character varying(10) NOT NULL COLLATE public.ws_nocase,
    cinvcode character varying(60) NOT NULL COLLATE public.ws_nocase,
    cwhpersoncode character varying(20) COLLATE public.ws_nocase
);


--
-- Name: TABLE whinvcontrapose; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON TABLE public.whinvcontrapose IS 'WhInvContrapose';


--
-- Name: COLUMN whinvcontrapose.cwhcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.whinvcontrapose.cwhcode IS 'cWhCode';


--
-- Name: COLUMN whinvcontrapose.cinvcode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.whinvcontrapose.cinvcode IS 'cInvCode';


--
-- Name: COLUMN whinvcontrapose.cwhpersoncode; Type: COMMENT; Schema: public; Owner: -
--

COMMENT ON COLUMN public.whinvcontrapose.cwhpersoncode IS 'cWhPersonCode';


--
-- Name: ws_rowversion_seq; Type: SEQUENCE; Schema: public; Owner: -
--

CREATE SEQUENCE public.ws_rowversion_seq
    START WITH 2001
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;


--
-- Data for Name: ua_account; Type: TABLE DATA; Schema: kosystem; Owner: -
--

INSERT INTO kosystem.ua_account VALUES
	('001', '清岚电器演示账套', '清岚电器制造有限公司', 'earlier', '2026-12-17 13:29:00.906', 0);


--
-- Data for Name: ua_accountuser; Type: TABLE DATA; Schema: kosystem; Owner: -
--

INSERT INTO kosystem.ua_accountuser VALUES
	('001', 'demo'),
	('001', 'clerk');


--
-- Data for Name: ua_auth; Type: TABLE DATA; Schema: kosystem; Owner: -
--

INSERT INTO kosystem.ua_auth VALUES
	('ST', '库存管理', 'ST', NULL, 0, 0, 0),
	('ASM0402', '按订单发料', 'ST', 'ST', 1, 1, 0),
	('ASM0411', '补料', 'ST', 'ST', 1, 1, 0);


--
-- Data for Name: ua_holdauth; Type: TABLE DATA; Schema: kosystem; Owner: -
--

INSERT INTO kosystem.ua_holdauth VALUES
	('001', 'clerk', 'ASM0402'),
	('001', 'clerk', 'ASM0411'),
	('001', 'clerk', 'ST010102');


--
-- Data for Name: ua_loginfailure; Type: TABLE DATA; Schema: kosystem; Owner: -
--



--
-- Data for Name: ua_loginsession; Type: TABLE DATA; Schema: kosystem; Owner: -
--



--
-- Data for Name: ua_period; Type: TABLE DATA; Schema: kosystem; Owner: -
--

INSERT INTO kosystem.ua_period VALUES
	('001', 2026, 1, '2026-01-01 00:00:00', '2026-01-31 00:00:00'),
	('001', 2026, 2, '2026-02-01 00:00:00', '2026-02-28 00:00:00'),
	('001', 2026, 3, '2026-03-01 00:00:00', '2026-03-31 00:00:00');


--
-- Data for Name: ua_task; Type: TABLE DATA; Schema: kosystem; Owner: -
--



--
-- Data for Name: ua_user; Type: TABLE DATA; Schema: kosystem; Owner: -
--

INSERT INTO kosystem.ua_user VALUES
	('demo', '演示管理员', NULL, 'zh-CN', 1, 0, '2026-12-17 13:29:00.94'),
	('clerk', '黄丽', 'pbkdf2-sha256$600000$wm4QFLE0eKJgzrxtefAWbw==$H8eLt0lQ8/SZL3jZDJaBnTCGw8V7L+W8H+2aZzR6FbM=', 'zh-CN', 0, 0, '2026-12-17 13:29:06.764');


--
-- Data for Name: aa_columndic_base; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.aa_columndic_base VALUES
	('0', 'qty', 'zh-CN', '生产数量'),
	('0', 'qty_xy', 'zh-CN', '应领数量'),
	('0', 'qty_xyjs', 'zh-CN', '应领件数');


--
-- Data for Name: aa_columnset; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.aa_columnset VALUES
	('ST_MOHead', '', '', '2026-12-17 13:29:04.447'),
	('ST_OMHead', '', '', '2026-12-17 13:29:04.523'),
	('ST_MOBody', '', '', '2026-12-17 13:29:04.594');


--
-- Data for Name: aa_columnsetitem; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.aa_columnsetitem VALUES
	('ST_MOHead', '', 'selcol', 0, '', '选择', 40, 1, 0, '', NULL, 0),
	('ST_MOHead', '', 'mocode', 1, '', '生产订单号', 110, 1, 0, '', 1, 0),
	('ST_MOHead', '', 'moseq', 2, '', '行号', 45, 1, 0, '', 2, 0);


--
-- Data for Name: aa_dataauth; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.aa_dataauth VALUES
	(1, 'clerk', 'warehouse', 'W', '01'),
	(2, 'clerk', 'warehouse', 'W', '02'),
	(3, 'clerk', 'warehouse', 'R', '05');


--
-- Data for Name: aa_dataauthkind; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.aa_dataauthkind VALUES
	('inventory', '存货', 'iId', 0),
	('customer', '客户', 'iId', 0),
	('person', '业务员', 'cPersonCode', 0);


--
-- Data for Name: accinformation; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.accinformation VALUES
	('ST', 289, 'bAllowZeroOut', '允许零出库', 'false', 'false'),
	('ST', 302, 'bCutMaterialOut', '材料出库尾数进位', 'false', 'false'),
	('ST', 303, 'bBatchTransVouch', '调拨按领料批量', 'false', 'false');


--
-- Data for Name: bank; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.bank VALUES
	('01', '基本存款账户开户行'),
	('02', '一般存款账户开户行');


--
-- Data for Name: computationgroup; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.computationgroup VALUES
	('00', '无换算', 0),
	('01', '五金件(个/盒/箱)', 1),
	('02', '扇叶(个/箱)', 1);


--
-- Data for Name: computationunit; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.computationunit VALUES
	('0001', '个', '00', 1, 1.000000, 1),
	('0002', '台', '00', 1, 1.000000, 2),
	('0003', '套', '00', 1, 1.000000, 3);


--
-- Data for Name: currentstock; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.currentstock VALUES
	(1, 1, '04', 'FG001', '白色', '', '', '', '', '', '', '', '', '', '', '', 0, '', NULL, NULL, 124.000000, 5.170000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(2, 2, '04', 'FG001', '灰色', '', '', '', '', '', '', '', '', '', '', '', 0, '', NULL, NULL, 74.000000, 3.080000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(3, 3, '04', 'FG001', '黑色', '', '', '', '', '', '', '', '', '', '', '', 0, '', NULL, NULL, 49.000000, 2.040000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: customer; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.customer VALUES
	('C001', '南风电器商贸有限公司', '南风电器', '01', 1),
	('C002', '家友电器连锁有限公司', '家友电器', '01', 2),
	('C003', '百家惠商贸有限公司', '百家惠', '01', 3);


--
-- Data for Name: customerclass; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.customerclass VALUES
	('01', '经销商'),
	('02', '直销客户'),
	('03', '出口客户');


--
-- Data for Name: department; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.department VALUES
	('01', '总经办', 1, 1),
	('02', '生产部', 1, 0),
	('0201', '电机车间', 2, 1);


--
-- Data for Name: ecoclass; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.ecoclass VALUES
	('01', '日常经营');


--
-- Data for Name: ex_order; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.ex_order VALUES
	(1, 'EX0001', '2026-05-20 00:00:00', 'C004', NULL);


--
-- Data for Name: ex_orderdetail; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.ex_orderdetail VALUES
	(1, 1, 1, 'PT003', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 40.000000, NULL, NULL);


--
-- Data for Name: expenseitem; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.expenseitem VALUES
	('01', '运输费'),
	('02', '包装费');


--
-- Data for Name: filterdefs; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.filterdefs VALUES
	('5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 'ST[__]按单发料父项过滤条件', 'ST'),
	('2E48B6EE-030D-416D-B931-85ABBE041105', 'ST[__]按单发料过滤条件', 'ST'),
	('5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 'ST[__]按单发料委外父项过滤条件', 'ST');


--
-- Data for Name: filteritems; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.filteritems VALUES
	('5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 1, 'mocode', '生产订单号', 'text', NULL),
	('5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 2, 'invcode', '产品编码', 'text', NULL),
	('5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 3, 'mdept', '生产部门编码', 'text', NULL);


--
-- Data for Name: filteruserdefaults; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: foreigncurrency; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.foreigncurrency VALUES
	('RMB', '人民币'),
	('USD', '美元');


--
-- Data for Name: hr_hi_person; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.hr_hi_person VALUES
	('P001', '陈建国', '01'),
	('P002', '王海涛', '0201'),
	('P003', '李秀英', '0202');


--
-- Data for Name: inventory; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.inventory VALUES
	('SV001', '绕线加工费', 'QL-SV001', NULL, '05', NULL, 57, '0008', '00', 0, NULL, '0008', '0008', '0008', NULL, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	('SV002', '贴片加工费', 'QL-SV002', NULL, '05', NULL, 58, '0008', '00', 0, NULL, '0008', '0008', '0008', NULL, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	('SV003', '喷涂加工费', 'QL-SV003', NULL, '05', NULL, 59, '0008', '00', 0, NULL, '0008', '0008', '0008', NULL, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: inventory_sub; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.inventory_sub VALUES
	('FG001', 0, 0),
	('FG002', 0, 0),
	('FG003', 0, 0);


--
-- Data for Name: inventoryclass; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.inventoryclass VALUES
	('01', '成品', 1, 1),
	('02', '半成品', 1, 1),
	('03', '零部件', 1, 1);


--
-- Data for Name: materialout_current; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: materialout_subtable; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: materialout_subtable_stock; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: materialout_subtable_ww; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: materialrecordoutlist; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: mom_moallocate; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.mom_moallocate VALUES
	(2, 1, 2, 10, '装配', 2, 23, 'PT001', '黑色', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, '02', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0202', 0.000000, 0.000000, 1.000000, 1.000000, 1, 0, 1, 450.000000, 0.000000, 0.000000, 0.000000, '0202', 20.000000, 0.050000, 22.500000, '2026-04-07 00:00:00', 0, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '\x00000000000007d2'),
	(3, 1, 3, 10, '装配', 2, 16, 'SA006', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, '03', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0202', 0.000000, 0.000000, 1.000000, 1.000000, 1, 0, 1, 450.000000, 0.000000, 0.000000, 0.000000, NULL, NULL, NULL, NULL, '2026-04-07 00:00:00', 0, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '\x00000000000007d3'),
	(4, 1, 4, 10, '装配', 2, 15, 'SA005', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, '03', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0202', 0.000000, 0.000000, 1.000000, 1.000000, 1, 0, 1, 450.000000, 0.000000, 0.000000, 0.000000, NULL, NULL, NULL, NULL, '2026-04-07 00:00:00', 0, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '\x00000000000007d4');


--
-- Data for Name: mom_morder; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.mom_morder VALUES
	(1, '2026-04-07 00:00:00', '2026-04-17 00:00:00'),
	(2, '2026-04-04 00:00:00', '2026-04-13 00:00:00'),
	(3, '2026-04-04 00:00:00', '2026-04-17 00:00:00');


--
-- Data for Name: mom_order; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.mom_order VALUES
	(1, 'MO2026000001', '2026-04-02 00:00:00', 'demo', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(2, 'MO2026000002', '2026-04-03 00:00:00', 'demo', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(3, 'MO2026000003', '2026-04-05 00:00:00', 'demo', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: mom_orderdetail; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.mom_orderdetail VALUES
	(2, 2, 1, 'FG002', '灰色', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 750.000000, 750.000000, 0.000000, 0.000000, 3, '0202', '04', 'MO2026000002-1', NULL, '2026-04-04 00:00:00', NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(3, 2, 2, 'SA005', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 300.000000, 300.000000, 0.000000, 0.000000, 3, '0202', '03', 'MO2026000002-2', NULL, '2026-04-04 00:00:00', NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(4, 3, 1, 'FG003', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 650.000000, 650.000000, 0.000000, 0.000000, 3, '0202', '04', 'MO2026000003-1', NULL, '2026-04-06 00:00:00', NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: om_modetails; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.om_modetails VALUES
	(1, 1, 1, 'SA007', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 700.000000, NULL, 0.000000, 0.000000, '2026-04-05 00:00:00', '2026-04-21 00:00:00', NULL, 0, '03', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(2, 2, 1, 'SA009', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 425.000000, NULL, 0.000000, 0.000000, '2026-04-06 00:00:00', '2026-04-13 00:00:00', NULL, 0, '03', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(3, 3, 1, 'SA006', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1200.000000, NULL, 0.000000, 0.000000, '2026-04-06 00:00:00', '2026-04-24 00:00:00', NULL, 0, '03', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: om_momain; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.om_momain VALUES
	(1, 'OM2026000001', '2026-04-02 00:00:00', '普通委外', 'V006', '04', 'P005', 'demo', 'demo', '2026-04-03 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(2, 'OM2026000002', '2026-04-03 00:00:00', '普通委外', 'V007', '04', 'P006', 'demo', 'demo', '2026-04-04 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(3, 'OM2026000003', '2026-04-05 00:00:00', '普通委外', 'V008', '04', 'P005', 'demo', 'demo', '2026-04-06 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: om_momaterials; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.om_momaterials VALUES
	(1, 1, 1, 'PT028', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 700.000000, NULL, 1.000000, 1.000000, 1.000000, NULL, 0.000000, 0, 0.000000, NULL, 0.000000, 0.000000, 0.000000, 0.000000, '2026-04-05 00:00:00', '02', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, NULL, 0, NULL, NULL, NULL, NULL, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '\x000000000000092e'),
	(2, 1, 1, 'RM001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 126.000000, 5.040000, 0.180000, 0.180000, 1.000000, 0.007200, 0.000000, 0, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, '2026-04-05 00:00:00', '01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, NULL, 0, '0402', 25.000000, NULL, NULL, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '\x000000000000092f'),
	(3, 1, 1, 'RM007', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 14.000000, NULL, 0.020000, 0.020000, 1.000000, NULL, 0.000000, 0, 0.000000, NULL, 0.000000, 0.000000, 0.000000, 0.000000, '2026-04-05 00:00:00', '01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, NULL, 0, NULL, NULL, NULL, NULL, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '\x0000000000000930');


--
-- Data for Name: paycondition; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.paycondition VALUES
	('01', '月结30天'),
	('02', '款到发货');


--
-- Data for Name: person; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.person VALUES
	('P001', '陈建国', '01'),
	('P002', '王海涛', '0201'),
	('P003', '李秀英', '0202');


--
-- Data for Name: purchasetype; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.purchasetype VALUES
	('01', '普通采购'),
	('02', '委外采购');


--
-- Data for Name: rd_style; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rd_style VALUES
	('1', '入库类别', 1, 1, 0),
	('11', '调拨入库', 1, 2, 1),
	('2', '出库类别', 0, 1, 0);


--
-- Data for Name: rdrecord01; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rdrecord01 VALUES
	(1, 'RK2026000001', '01', 1, '采购订单', '普通采购', '2026-05-15 00:00:00', '01', NULL, NULL, NULL, NULL, 'demo', 'demo', '2026-05-15 00:00:00', NULL, NULL, 0),
	(2, 'RK2026000002', '01', 1, '采购订单', '普通采购', '2026-05-15 00:00:00', '02', NULL, NULL, NULL, NULL, 'demo', 'demo', '2026-05-15 00:00:00', NULL, NULL, 0),
	(3, 'RK2026000003', '01', 1, '采购订单', '普通采购', '2026-05-15 00:00:00', '03', NULL, NULL, NULL, NULL, 'demo', 'demo', '2026-05-15 00:00:00', NULL, NULL, 0);


--
-- Data for Name: rdrecord08; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rdrecord08 VALUES
	(1, 'QT2026000001', '08', 1, '库存', '其他入库', '2026-05-20 00:00:00', '01', NULL, NULL, '1', 'V002', 'demo', 'demo', '2026-05-20 00:00:00', NULL, NULL, 0);


--
-- Data for Name: rdrecord10; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: rdrecord11; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rdrecord11 VALUES
	(1, 'CKR2026-0001', '11', 0, '委外订单', '委外发料', '2026-05-25 00:00:00', '01', '04', NULL, '22', NULL, NULL, NULL, NULL, NULL, 0, 'demo', 'demo', '2026-05-25 00:00:00', NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: rdrecords; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: rdrecords01; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rdrecords01 VALUES
	(4, 1, 4, 'RM002', '', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'B260112-001', 123.750000, 5.000000, NULL, NULL, NULL, NULL, 13.050000, 1614.940000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(5, 1, 5, 'RM002', '', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'B260221-002', 125.000000, 5.000000, NULL, NULL, NULL, NULL, 13.050000, 1631.250000, NULL, NULL, NULL, NULL, '2026-02-15 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(6, 1, 6, 'RM002', '', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'B260402-003', 102.000000, 4.000000, NULL, NULL, NULL, NULL, 13.050000, 1331.100000, NULL, NULL, NULL, NULL, '2026-03-31 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: rdrecords08; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rdrecords08 VALUES
	(1, 1, 1, 'RM001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'B260221-002', 37.130000, NULL, NULL, NULL, NULL, NULL, 13.050000, 484.550000, NULL, NULL, NULL, NULL, '2026-02-18 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, '合格品', 'LH-B260221-002', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'V002', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(2, 1, 2, 'RM001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'B260402-003', 37.130000, NULL, NULL, NULL, NULL, NULL, 13.050000, 484.550000, NULL, NULL, NULL, NULL, '2026-03-31 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, '合格品', 'LH-B260402-003', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'V002', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: rdrecords09; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: rdrecords10; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: rdrecords11; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.rdrecords11 VALUES
	(1, 1, 1, 'RM001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'B260112-001', 36.750000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2026-01-05 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'RK2026000001', '01', '1', NULL, NULL, 'V002', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 68, 19, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
	(2, 1, 2, 'RM001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'B260112-001', -12.250000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2026-01-05 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'RK2026000001', '01', '1', '11', '1', 'V002', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 68, 19, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: rdrecords32; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: saletype; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.saletype VALUES
	('01', '普通销售'),
	('02', '出口销售');


--
-- Data for Name: settlestyle; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.settlestyle VALUES
	('1', '现金'),
	('2', '转账支票'),
	('3', '银行承兑汇票');


--
-- Data for Name: sfc_workcenter; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.sfc_workcenter VALUES
	(1, 'WC01', '电机装配线', '0201'),
	(2, 'WC02', '整机总装线', '0202'),
	(3, 'WC03', '注塑机台', '0203');


--
-- Data for Name: shippingchoice; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.shippingchoice VALUES
	('01', '汽运'),
	('02', '快递');


--
-- Data for Name: so_sodetails; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.so_sodetails VALUES
	(1, 1, 'SO2026000001', 1, 'FG004', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 80.000000, NULL, 0.000000, '2026-04-30 00:00:00', 1, NULL, NULL, NULL, NULL),
	(2, 2, 'SO2026000002', 1, 'FG004', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 20.000000, NULL, 0.000000, '2026-04-30 00:00:00', 1, NULL, NULL, NULL, NULL),
	(3, 3, 'SO2026000003', 1, 'FG004', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 60.000000, NULL, 0.000000, '2026-05-13 00:00:00', 1, NULL, NULL, NULL, NULL);


--
-- Data for Name: tblselvtid; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.tblselvtid VALUES
	('演示管理员', '2', '10000010', '2'),
	('演示管理员', '3', '10000000', '2'),
	('黄丽', '2', '10000000', '2');


--
-- Data for Name: transvouch; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: transvouchs; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: userdef; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.userdef VALUES
	(111, '存货', '自定义项1', '产地', NULL, 'cinvdefine1', NULL, 0),
	(112, '存货', '自定义项2', '包装方式', NULL, 'cinvdefine2', NULL, 0),
	(102, '存货', '自由项2', '插头规格', NULL, 'cfree2', NULL, 0);


--
-- Data for Name: userdefine; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.userdefine VALUES
	(111, '01', '华东'),
	(111, '02', '华南'),
	(111, '03', '西北');


--
-- Data for Name: vendor; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.vendor VALUES
	('V001', '恒昌五金制品有限公司', '恒昌五金', '01', 1),
	('V002', '鑫达电工材料有限公司', '鑫达电工', '01', 2),
	('V003', '瑞丰塑胶原料有限公司', '瑞丰塑胶', '01', 3);


--
-- Data for Name: vendorclass; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.vendorclass VALUES
	('01', '原材料供应商'),
	('02', '委外加工商'),
	('03', '包装辅料供应商');


--
-- Data for Name: vouchercoderule; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.vouchercoderule VALUES
	('0412', 'CK', 4),
	('0304', 'DB', 4);


--
-- Data for Name: vouchercodeseed; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: voucheritems; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.voucheritems VALUES
	(11, 1, 'mocode', '生产订单号', 0, 1),
	(11, 2, 'invcode', '母件编码', 0, 1),
	(11, 3, 'invname', '母件名称', 0, 0);


--
-- Data for Name: vouchers; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.vouchers VALUES
	('0412', '材料出库单', 1),
	('0304', '调拨单', 2),
	('ST10', '生产订单发料过滤', 11);


--
-- Data for Name: vouchertemplates; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.vouchertemplates VALUES
	(1, '0412', '材料出库单显示模版', 0),
	(2, '0304', '调拨单显示模版', 0),
	(3, '0412', '材料出库单显示模版(批次)', 0);


--
-- Data for Name: vouchrdcontrapose; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.vouchrdcontrapose VALUES
	('1106', '委外发料', '22', NULL),
	('12', '调拨', '21', '11'),
	('1104', '领料', '23', NULL);


--
-- Data for Name: warehouse; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.warehouse VALUES
	('01', '原材料库', '03', 0, 0, 1, 1, NULL, '全月平均法'),
	('02', '零部件库', '03', 0, 0, 1, 1, NULL, '全月平均法'),
	('03', '半成品库', '03', 0, 0, 1, 1, NULL, '全月平均法');


--
-- Data for Name: whinvcontrapose; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.whinvcontrapose VALUES
	('04', 'FG001', 'P012'),
	('04', 'FG002', 'P012'),
	('04', 'FG003', 'P012');


--
-- Name: ua_loginsession_isessionid_seq; Type: SEQUENCE SET; Schema: kosystem; Owner: -
--

SELECT pg_catalog.setval('kosystem.ua_loginsession_isessionid_seq', 1, false);


--
-- Name: ua_task_autoid_seq; Type: SEQUENCE SET; Schema: kosystem; Owner: -
--

SELECT pg_catalog.setval('kosystem.ua_task_autoid_seq', 1, false);


--
-- Name: aa_dataauth_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.aa_dataauth_autoid_seq', 16, true);


--
-- Name: currentstock_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.currentstock_autoid_seq', 105, true);


--
-- Name: ex_order_id_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.ex_order_id_seq', 1, true);


--
-- Name: ex_orderdetail_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.ex_orderdetail_autoid_seq', 1, true);


--
-- Name: materialrecordoutlist_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.materialrecordoutlist_autoid_seq', 1, false);


--
-- Name: mom_moallocate_allocateid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.mom_moallocate_allocateid_seq', 349, true);


--
-- Name: mom_order_moid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.mom_order_moid_seq', 40, true);


--
-- Name: mom_orderdetail_modid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.mom_orderdetail_modid_seq', 49, true);


--
-- Name: om_modetails_modetailsid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.om_modetails_modetailsid_seq', 54, true);


--
-- Name: om_momain_moid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.om_momain_moid_seq', 40, true);


--
-- Name: om_momaterials_momaterialsid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.om_momaterials_momaterialsid_seq', 196, true);


--
-- Name: rdrecord01_id_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecord01_id_seq', 5, true);


--
-- Name: rdrecord08_id_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecord08_id_seq', 1, true);


--
-- Name: rdrecord10_id_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecord10_id_seq', 1, false);


--
-- Name: rdrecord11_id_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecord11_id_seq', 1, true);


--
-- Name: rdrecords01_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecords01_autoid_seq', 105, true);


--
-- Name: rdrecords08_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecords08_autoid_seq', 2, true);


--
-- Name: rdrecords09_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecords09_autoid_seq', 1, false);


--
-- Name: rdrecords10_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecords10_autoid_seq', 1, false);


--
-- Name: rdrecords11_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecords11_autoid_seq', 2, true);


--
-- Name: rdrecords32_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecords32_autoid_seq', 1, false);


--
-- Name: rdrecords_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.rdrecords_autoid_seq', 1, false);


--
-- Name: sfc_workcenter_wcid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.sfc_workcenter_wcid_seq', 3, true);


--
-- Name: so_sodetails_isosid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.so_sodetails_isosid_seq', 6, true);


--
-- Name: transvouch_id_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.transvouch_id_seq', 1, false);


--
-- Name: transvouchs_autoid_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.transvouchs_autoid_seq', 1, false);


--
-- Name: ws_rowversion_seq; Type: SEQUENCE SET; Schema: public; Owner: -
--

SELECT pg_catalog.setval('public.ws_rowversion_seq', 2556, true);


--
-- Name: ua_account ua_account_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_account
    ADD CONSTRAINT ua_account_pkey PRIMARY KEY (cacc_id);


--
-- Name: ua_accountuser ua_accountuser_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_accountuser
    ADD CONSTRAINT ua_accountuser_pkey PRIMARY KEY (cacc_id, cuser_id);


--
-- Name: ua_auth ua_auth_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_auth
    ADD CONSTRAINT ua_auth_pkey PRIMARY KEY (cauth_id);


--
-- Name: ua_holdauth ua_holdauth_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_holdauth
    ADD CONSTRAINT ua_holdauth_pkey PRIMARY KEY (cacc_id, cuser_id, cauth_id);


--
-- Name: ua_loginfailure ua_loginfailure_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_loginfailure
    ADD CONSTRAINT ua_loginfailure_pkey PRIMARY KEY (cacc_id, cuser_id);


--
-- Name: ua_loginsession ua_loginsession_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_loginsession
    ADD CONSTRAINT ua_loginsession_pkey PRIMARY KEY (isessionid);


--
-- Name: ua_period ua_period_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_period
    ADD CONSTRAINT ua_period_pkey PRIMARY KEY (cacc_id, iyear, iid);


--
-- Name: ua_task ua_task_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_task
    ADD CONSTRAINT ua_task_pkey PRIMARY KEY (autoid);


--
-- Name: ua_user ua_user_pkey; Type: CONSTRAINT; Schema: kosystem; Owner: -
--

ALTER TABLE ONLY kosystem.ua_user
    ADD CONSTRAINT ua_user_pkey PRIMARY KEY (cuser_id);


--
-- Name: aa_columndic_base aa_columndic_base_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.aa_columndic_base
    ADD CONSTRAINT aa_columndic_base_pkey PRIMARY KEY (ckey, cfld, localeid);


--
-- Name: aa_columnset aa_columnset_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.aa_columnset
    ADD CONSTRAINT aa_columnset_pkey PRIMARY KEY (ckey, cuser_id);


--
-- Name: aa_columnsetitem aa_columnsetitem_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.aa_columnsetitem
    ADD CONSTRAINT aa_columnsetitem_pkey PRIMARY KEY (ckey, cuser_id, cfld);


--
-- Name: aa_dataauth aa_dataauth_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.aa_dataauth
    ADD CONSTRAINT aa_dataauth_pkey PRIMARY KEY (autoid);


--
-- Name: aa_dataauthkind aa_dataauthkind_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.aa_dataauthkind
    ADD CONSTRAINT aa_dataauthkind_pkey PRIMARY KEY (cauthkind);


--
-- Name: accinformation accinformation_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.accinformation
    ADD CONSTRAINT accinformation_pkey PRIMARY KEY (csysid, cid);


--
-- Name: bank bank_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bank
    ADD CONSTRAINT bank_pkey PRIMARY KEY (cbcode);


--
-- Name: computationgroup computationgroup_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.computationgroup
    ADD CONSTRAINT computationgroup_pkey PRIMARY KEY (cgroupcode);


--
-- Name: computationunit computationunit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.computationunit
    ADD CONSTRAINT computationunit_pkey PRIMARY KEY (ccomunitcode);


--
-- Name: currentstock currentstock_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.currentstock
    ADD CONSTRAINT currentstock_pkey PRIMARY KEY (autoid);


--
-- Name: customer customer_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.customer
    ADD CONSTRAINT customer_pkey PRIMARY KEY (ccuscode);


--
-- Name: customerclass customerclass_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.customerclass
    ADD CONSTRAINT customerclass_pkey PRIMARY KEY (ccccode);


--
-- Name: department department_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.department
    ADD CONSTRAINT department_pkey PRIMARY KEY (cdepcode);


--
-- Name: ecoclass ecoclass_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.ecoclass
    ADD CONSTRAINT ecoclass_pkey PRIMARY KEY (cecocode);


--
-- Name: ex_order ex_order_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.ex_order
    ADD CONSTRAINT ex_order_pkey PRIMARY KEY (id);


--
-- Name: ex_orderdetail ex_orderdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.ex_orderdetail
    ADD CONSTRAINT ex_orderdetail_pkey PRIMARY KEY (autoid);


--
-- Name: expenseitem expenseitem_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.expenseitem
    ADD CONSTRAINT expenseitem_pkey PRIMARY KEY (cexpcode);


--
-- Name: filterdefs filterdefs_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.filterdefs
    ADD CONSTRAINT filterdefs_pkey PRIMARY KEY (cfilterid);


--
-- Name: filteritems filteritems_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.filteritems
    ADD CONSTRAINT filteritems_pkey PRIMARY KEY (cfilterid, iorder);


--
-- Name: filteruserdefaults filteruserdefaults_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.filteruserdefaults
    ADD CONSTRAINT filteruserdefaults_pkey PRIMARY KEY (cfilterid, cuser_id, ckey);


--
-- Name: foreigncurrency foreigncurrency_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.foreigncurrency
    ADD CONSTRAINT foreigncurrency_pkey PRIMARY KEY (cexchcode);


--
-- Name: hr_hi_person hr_hi_person_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.hr_hi_person
    ADD CONSTRAINT hr_hi_person_pkey PRIMARY KEY (cpsn_num);


--
-- Name: inventory inventory_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inventory
    ADD CONSTRAINT inventory_pkey PRIMARY KEY (cinvcode);


--
-- Name: inventory_sub inventory_sub_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inventory_sub
    ADD CONSTRAINT inventory_sub_pkey PRIMARY KEY (cinvsubcode);


--
-- Name: inventoryclass inventoryclass_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inventoryclass
    ADD CONSTRAINT inventoryclass_pkey PRIMARY KEY (cinvccode);


--
-- Name: materialout_current materialout_current_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.materialout_current
    ADD CONSTRAINT materialout_current_pkey PRIMARY KEY (userid, id);


--
-- Name: materialout_subtable_stock materialout_subtable_stock_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.materialout_subtable_stock
    ADD CONSTRAINT materialout_subtable_stock_pkey PRIMARY KEY (userid, id);


--
-- Name: materialrecordoutlist materialrecordoutlist_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.materialrecordoutlist
    ADD CONSTRAINT materialrecordoutlist_pkey PRIMARY KEY (autoid);


--
-- Name: mom_moallocate mom_moallocate_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.mom_moallocate
    ADD CONSTRAINT mom_moallocate_pkey PRIMARY KEY (allocateid);


--
-- Name: mom_morder mom_morder_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.mom_morder
    ADD CONSTRAINT mom_morder_pkey PRIMARY KEY (modid);


--
-- Name: mom_order mom_order_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.mom_order
    ADD CONSTRAINT mom_order_pkey PRIMARY KEY (moid);


--
-- Name: mom_orderdetail mom_orderdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.mom_orderdetail
    ADD CONSTRAINT mom_orderdetail_pkey PRIMARY KEY (modid);


--
-- Name: om_modetails om_modetails_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.om_modetails
    ADD CONSTRAINT om_modetails_pkey PRIMARY KEY (modetailsid);


--
-- Name: om_momain om_momain_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.om_momain
    ADD CONSTRAINT om_momain_pkey PRIMARY KEY (moid);


--
-- Name: om_momaterials om_momaterials_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.om_momaterials
    ADD CONSTRAINT om_momaterials_pkey PRIMARY KEY (momaterialsid);


--
-- Name: paycondition paycondition_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.paycondition
    ADD CONSTRAINT paycondition_pkey PRIMARY KEY (cpaycode);


--
-- Name: person person_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.person
    ADD CONSTRAINT person_pkey PRIMARY KEY (cpersoncode);


--
-- Name: purchasetype purchasetype_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.purchasetype
    ADD CONSTRAINT purchasetype_pkey PRIMARY KEY (cptcode);


--
-- Name: rd_style rd_style_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rd_style
    ADD CONSTRAINT rd_style_pkey PRIMARY KEY (crdcode);


--
-- Name: rdrecord01 rdrecord01_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecord01
    ADD CONSTRAINT rdrecord01_pkey PRIMARY KEY (id);


--
-- Name: rdrecord08 rdrecord08_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecord08
    ADD CONSTRAINT rdrecord08_pkey PRIMARY KEY (id);


--
-- Name: rdrecord10 rdrecord10_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecord10
    ADD CONSTRAINT rdrecord10_pkey PRIMARY KEY (id);


--
-- Name: rdrecord11 rdrecord11_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecord11
    ADD CONSTRAINT rdrecord11_pkey PRIMARY KEY (id);


--
-- Name: rdrecords01 rdrecords01_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecords01
    ADD CONSTRAINT rdrecords01_pkey PRIMARY KEY (autoid);


--
-- Name: rdrecords08 rdrecords08_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecords08
    ADD CONSTRAINT rdrecords08_pkey PRIMARY KEY (autoid);


--
-- Name: rdrecords09 rdrecords09_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecords09
    ADD CONSTRAINT rdrecords09_pkey PRIMARY KEY (autoid);


--
-- Name: rdrecords10 rdrecords10_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecords10
    ADD CONSTRAINT rdrecords10_pkey PRIMARY KEY (autoid);


--
-- Name: rdrecords11 rdrecords11_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecords11
    ADD CONSTRAINT rdrecords11_pkey PRIMARY KEY (autoid);


--
-- Name: rdrecords32 rdrecords32_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecords32
    ADD CONSTRAINT rdrecords32_pkey PRIMARY KEY (autoid);


--
-- Name: rdrecords rdrecords_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.rdrecords
    ADD CONSTRAINT rdrecords_pkey PRIMARY KEY (autoid);


--
-- Name: saletype saletype_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.saletype
    ADD CONSTRAINT saletype_pkey PRIMARY KEY (cstcode);


--
-- Name: settlestyle settlestyle_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.settlestyle
    ADD CONSTRAINT settlestyle_pkey PRIMARY KEY (csscode);


--
-- Name: sfc_workcenter sfc_workcenter_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.sfc_workcenter
    ADD CONSTRAINT sfc_workcenter_pkey PRIMARY KEY (wcid);


--
-- Name: shippingchoice shippingchoice_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.shippingchoice
    ADD CONSTRAINT shippingchoice_pkey PRIMARY KEY (csccode);


--
-- Name: so_sodetails so_sodetails_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.so_sodetails
    ADD CONSTRAINT so_sodetails_pkey PRIMARY KEY (isosid);


--
-- Name: tblselvtid tblselvtid_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tblselvtid
    ADD CONSTRAINT tblselvtid_pkey PRIMARY KEY (loginuser, flag);


--
-- Name: transvouch transvouch_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.transvouch
    ADD CONSTRAINT transvouch_pkey PRIMARY KEY (id);


--
-- Name: transvouchs transvouchs_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.transvouchs
    ADD CONSTRAINT transvouchs_pkey PRIMARY KEY (autoid);


--
-- Name: userdef userdef_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.userdef
    ADD CONSTRAINT userdef_pkey PRIMARY KEY (cid);


--
-- Name: userdefine userdefine_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.userdefine
    ADD CONSTRAINT userdefine_pkey PRIMARY KEY (cid, cvalue);


--
-- Name: vendor vendor_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendor
    ADD CONSTRAINT vendor_pkey PRIMARY KEY (cvencode);


--
-- Name: vendorclass vendorclass_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendorclass
    ADD CONSTRAINT vendorclass_pkey PRIMARY KEY (csccode);


--
-- Name: vouchercoderule vouchercoderule_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vouchercoderule
    ADD CONSTRAINT vouchercoderule_pkey PRIMARY KEY (ccardnumber);


--
-- Name: vouchercodeseed vouchercodeseed_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vouchercodeseed
    ADD CONSTRAINT vouchercodeseed_pkey PRIMARY KEY (ccardnumber, cprefix);


--
-- Name: voucheritems voucheritems_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.voucheritems
    ADD CONSTRAINT voucheritems_pkey PRIMARY KEY (vt_id, iorder);


--
-- Name: vouchers vouchers_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vouchers
    ADD CONSTRAINT vouchers_pkey PRIMARY KEY (cardnumber);


--
-- Name: vouchertemplates vouchertemplates_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vouchertemplates
    ADD CONSTRAINT vouchertemplates_pkey PRIMARY KEY (vt_id);


--
-- Name: vouchrdcontrapose vouchrdcontrapose_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vouchrdcontrapose
    ADD CONSTRAINT vouchrdcontrapose_pkey PRIMARY KEY (cvbtid);


--
-- Name: warehouse warehouse_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.warehouse
    ADD CONSTRAINT warehouse_pkey PRIMARY KEY (cwhcode);


--
-- Name: whinvcontrapose whinvcontrapose_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.whinvcontrapose
    ADD CONSTRAINT whinvcontrapose_pkey PRIMARY KEY (cwhcode, cinvcode);


--
-- Name: ix_ua_task_auth; Type: INDEX; Schema: kosystem; Owner: -
--

CREATE INDEX ix_ua_task_auth ON kosystem.ua_task USING btree (cacc_id, cauth_id);


--
-- Name: ix_ua_task_user; Type: INDEX; Schema: kosystem; Owner: -
--

CREATE INDEX ix_ua_task_user ON kosystem.ua_task USING btree (cacc_id, cuser_id);


--
-- Name: ux_ua_loginsession_key; Type: INDEX; Schema: kosystem; Owner: -
--

CREATE UNIQUE INDEX ux_ua_loginsession_key ON kosystem.ua_loginsession USING btree (csessionkey);


--
-- Name: ix_computationunit_group; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_computationunit_group ON public.computationunit USING btree (cgroupcode);


--
-- Name: ix_currentstock_batch; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_currentstock_batch ON public.currentstock USING btree (cbatch);


--
-- Name: ix_currentstock_inv; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_currentstock_inv ON public.currentstock USING btree (cinvcode, cwhcode);


--
-- Name: ix_ex_order_code; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_ex_order_code ON public.ex_order USING btree (ccode);


--
-- Name: ix_ex_orderdetail_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_ex_orderdetail_id ON public.ex_orderdetail USING btree (id);


--
-- Name: ix_inventory_class; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_inventory_class ON public.inventory USING btree (cinvccode);


--
-- Name: ix_inventory_iid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_inventory_iid ON public.inventory USING btree (iid);


--
-- Name: ix_materialout_current_left; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_materialout_current_left ON public.materialout_current USING btree (userid, leftid);


--
-- Name: ix_materialout_current_line; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_materialout_current_line ON public.materialout_current USING btree (userid, autoid, dsource);


--
-- Name: ix_materialout_subtable_run; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_materialout_subtable_run ON public.materialout_subtable USING btree (userid, allocateid);


--
-- Name: ix_materialout_subtable_ww_run; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_materialout_subtable_ww_run ON public.materialout_subtable_ww USING btree (userid, momaterialsid);


--
-- Name: ix_materialrecordoutlist_run; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_materialrecordoutlist_run ON public.materialrecordoutlist USING btree (userid);


--
-- Name: ix_mom_moallocate_inv; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_mom_moallocate_inv ON public.mom_moallocate USING btree (invcode);


--
-- Name: ix_mom_moallocate_modid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_mom_moallocate_modid ON public.mom_moallocate USING btree (modid);


--
-- Name: ix_mom_orderdetail_moid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_mom_orderdetail_moid ON public.mom_orderdetail USING btree (moid);


--
-- Name: ix_om_modetails_moid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_om_modetails_moid ON public.om_modetails USING btree (moid);


--
-- Name: ix_om_momaterials_detail; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_om_momaterials_detail ON public.om_momaterials USING btree (modetailsid);


--
-- Name: ix_om_momaterials_moid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_om_momaterials_moid ON public.om_momaterials USING btree (moid);


--
-- Name: ix_rdrecord01_wh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecord01_wh ON public.rdrecord01 USING btree (cwhcode, ddate);


--
-- Name: ix_rdrecord08_wh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecord08_wh ON public.rdrecord08 USING btree (cwhcode, ddate);


--
-- Name: ix_rdrecord10_wh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecord10_wh ON public.rdrecord10 USING btree (cwhcode, ddate);


--
-- Name: ix_rdrecord11_code; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecord11_code ON public.rdrecord11 USING btree (ccode);


--
-- Name: ix_rdrecords01_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecords01_id ON public.rdrecords01 USING btree (id);


--
-- Name: ix_rdrecords08_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecords08_id ON public.rdrecords08 USING btree (id);


--
-- Name: ix_rdrecords09_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecords09_id ON public.rdrecords09 USING btree (id);


--
-- Name: ix_rdrecords10_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecords10_id ON public.rdrecords10 USING btree (id);


--
-- Name: ix_rdrecords11_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecords11_id ON public.rdrecords11 USING btree (id);


--
-- Name: ix_rdrecords32_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecords32_id ON public.rdrecords32 USING btree (id);


--
-- Name: ix_rdrecords_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_rdrecords_id ON public.rdrecords USING btree (id);


--
-- Name: ix_so_sodetails_code; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_so_sodetails_code ON public.so_sodetails USING btree (csocode, irowno);


--
-- Name: ix_so_sodetails_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_so_sodetails_id ON public.so_sodetails USING btree (id);


--
-- Name: ix_transvouch_code; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_transvouch_code ON public.transvouch USING btree (ctvcode);


--
-- Name: ix_transvouchs_id; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_transvouchs_id ON public.transvouchs USING btree (id);


--
-- Name: ix_userdef_column; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_userdef_column ON public.userdef USING btree (cdicdbname);


--
-- Name: ix_vouchertemplates_card; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_vouchertemplates_card ON public.vouchertemplates USING btree (vt_cardnumber);


--
-- Name: ix_whinvcontrapose_inv; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ix_whinvcontrapose_inv ON public.whinvcontrapose USING btree (cinvcode);


--
-- Name: ux_aa_dataauth_key; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_aa_dataauth_key ON public.aa_dataauth USING btree (cuser_id, cauthkind, cauthtype, cvalue);


--
-- Name: ux_accinformation_name; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_accinformation_name ON public.accinformation USING btree (csysid, cname);


--
-- Name: ux_currentstock_key; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_currentstock_key ON public.currentstock USING btree (itemid, cwhcode, cbatch, cvmivencode, isotype, isodid);


--
-- Name: ux_filterdefs_name; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_filterdefs_name ON public.filterdefs USING btree (csubsysid, cfiltername);


--
-- Name: ux_mom_order_code; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_mom_order_code ON public.mom_order USING btree (mocode);


--
-- Name: ux_om_momain_code; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_om_momain_code ON public.om_momain USING btree (ccode);


--
-- Name: ux_sfc_workcenter_code; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_sfc_workcenter_code ON public.sfc_workcenter USING btree (wccode);


--
-- Name: ux_voucheritems_field; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ux_voucheritems_field ON public.voucheritems USING btree (vt_id, cfieldname);


--
-- Name: mom_moallocate __ws_rv_mom_moallocate; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER __ws_rv_mom_moallocate BEFORE INSERT OR UPDATE ON public.mom_moallocate FOR EACH ROW EXECUTE FUNCTION public.ws_rowversion_stamp('kots');


--
-- Name: om_momaterials __ws_rv_om_momaterials; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER __ws_rv_om_momaterials BEFORE INSERT OR UPDATE ON public.om_momaterials FOR EACH ROW EXECUTE FUNCTION public.ws_rowversion_stamp('kots');


--
-- PostgreSQL database dump complete
--



-- the session as it was before the settings above
RESET ALL;
